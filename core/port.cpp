// What a backend offers for saved games when it has no place to keep them.
#include <ctime>

#include "core/port.hpp"

namespace rv {

SlotRead Backend::ReadSlot(int) { return {}; }

bool Backend::WriteSlot(int, const std::string&, std::string* problem) {
    if (problem) *problem = "this version of the game has nowhere to keep saves";
    return false;
}

std::string Backend::LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::optional<std::string> Backend::AskText(const std::string&, const std::string&, const std::string& initial, int) {
    return initial;
}

}  // namespace rv

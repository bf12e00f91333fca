#include "platform/qt/startup_work.hpp"

#include <dlfcn.h>

#include <system_error>

namespace rv::ui {

StartupWork::StartupWork(AssetLocator locator) : locator_(std::move(locator)) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        Run();
    }
}

StartupWork::~StartupWork() {
    if (thread_.joinable()) thread_.join();
}

const std::vector<AssetLocator::Problem>& StartupWork::AssetProblems() {
    if (thread_.joinable()) thread_.join();
    return problems_;
}

void StartupWork::Run() {
    // The check first: its answer is wanted first, right after Qt is up.
    problems_ = locator_.Problems(RequiredAssets());
    LoadFontConfiguration();
}

void LoadFontConfiguration() {
    // Dozens of small XML files and the font caches: several milliseconds, the
    // first time any text is laid out. The library is the one Qt's own text
    // goes through on this system, so it is looked up in the process rather
    // than linked; a Qt built without it has nothing to prepare. The library
    // keeps one configuration for the process, made once however many threads
    // ask for it.
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace rv::ui

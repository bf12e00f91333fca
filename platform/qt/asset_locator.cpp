#include "platform/qt/asset_locator.hpp"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "asset_lists.hpp"  // generated from the build's asset lists

namespace rv::ui {

namespace fs = std::filesystem;

AssetLocator AssetLocator::Default() {
    std::vector<std::string> dirs;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    dirs.push_back(ec ? std::string(".") : cwd.string());
    // An installed program finds its data relative to itself, so an install
    // under any prefix works; then the place it was built to be installed in.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = (self.parent_path() / RV_DATA_RELATIVE_DIR).lexically_normal();
        if (beside != fs::path(RV_DATA_INSTALL_DIR)) dirs.push_back(beside.string());
    }
    dirs.emplace_back(RV_DATA_INSTALL_DIR);
    dirs.emplace_back(RV_DATA_BUILD_DIR);
    return AssetLocator(std::move(dirs));
}

std::string AssetLocator::Find(const std::string& file) const {
    // Names come from the game's own tables; a name with a directory part is
    // not one of ours and is not looked up.
    if (file.empty() || file.find('/') != std::string::npos) return {};
    for (const auto& dir : dirs_) {
        const fs::path p = fs::path(dir) / file;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && ::access(p.c_str(), R_OK) == 0) return p.string();
    }
    return {};
}

std::vector<std::string> AssetLocator::Missing(const std::vector<std::string>& files) const {
    std::vector<std::string> missing;
    for (const auto& f : files)
        if (Find(f).empty()) missing.push_back(f);
    return missing;
}

const std::vector<std::string>& RequiredAssets() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const char* f : kScenePictureFiles) v.emplace_back(f);
        for (const char* f : kSoundFiles) v.emplace_back(f);
        return v;
    }();
    return all;
}

std::string MissingAssetsText(const std::vector<std::string>& missing, const std::vector<std::string>& dirs) {
    std::string text = missing.size() == 1 ? "A file the game needs is missing:\n\n"
                                           : "Some files the game needs are missing:\n\n";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        text += (i == 0 ? "    " : ", ");
        text += missing[i];
    }
    text += "\n\nThe game looked for them in:\n\n";
    for (const auto& d : dirs) text += "    " + d + "\n";
    text += "\nThe game cannot start without them.";
    return text;
}

}  // namespace rv::ui

// What the game prepares before its first window that needs neither Qt nor the
// display: the check of its pictures and sounds, and the system's font
// configuration, which the first text of any window needs. Both run on a thread
// of their own from the first lines of main(), while the display is looked for
// and Qt connects to it and loads its plugins, so the start window is drawn
// that much sooner. What the check finds, and the one box that says so, are
// the same as when the check ran in line.
#pragma once

#include <thread>
#include <vector>

#include "core/asset_locator.hpp"

namespace rv::ui {

class StartupWork {
public:
    // Starts the work; where no thread can be started, does it here and now.
    explicit StartupWork(AssetLocator locator);
    ~StartupWork();  // waits for the work to end
    StartupWork(const StartupWork&) = delete;
    StartupWork& operator=(const StartupWork&) = delete;

    const AssetLocator& Locator() const { return locator_; }

    // The files the game cannot use, as AssetLocator::Problems finds them for
    // every file the game needs; waits for the work to end.
    const std::vector<AssetLocator::Problem>& AssetProblems();

private:
    void Run();

    AssetLocator locator_;
    std::vector<AssetLocator::Problem> problems_;
    std::thread thread_;
};

// Reads the system's font configuration now, if Qt draws its text through
// fontconfig here; Qt then finds it ready instead of reading it when it lays
// out the first text. Safe on any thread, and at any time.
void LoadFontConfiguration();

}  // namespace rv::ui

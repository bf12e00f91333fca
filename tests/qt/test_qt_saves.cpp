// Saved games on the real platform: the files under the desktop's data folder,
// written whole or not at all, and the slot window and menu items as the real
// window shows them.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>

#include "core/main_form.hpp"
#include "shell/saves.hpp"
#include "shell/windows.hpp"
#include "qt_session.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;

// A data folder of the test's own, so no player's saves are touched.
class DataHome {
public:
    DataHome() {
        std::string tmpl = (fs::temp_directory_path() / "rv-saves-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        setenv("XDG_DATA_HOME", path_.c_str(), 1);
        QCoreApplication::setApplicationName(QStringLiteral("rocco-velvet"));
    }
    ~DataHome() {
        if (old_.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", old_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path Saves() const { return path_ / "rocco-velvet" / "saves"; }

private:
    fs::path path_;
    std::string old_;
};

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& f : fs::directory_iterator(dir)) out.push_back(f.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(QtSaves, OneWholeFilePerSlotInTheDesktopsDataFolder) {
    DataHome home;
    ui::QtBackend backend;
    EXPECT_EQ(ui::QtBackend::SaveFolder().toStdString(), home.Saves().string());
    EXPECT_EQ(backend.ReadSlot(3).state, SlotRead::State::Empty);
    std::string problem;
    ASSERT_TRUE(backend.WriteSlot(3, std::string(5000, 'a'), &problem)) << problem;
    ASSERT_TRUE(backend.WriteSlot(3, "short", &problem)) << problem;
    EXPECT_EQ(FilesIn(home.Saves()), std::vector<std::string>{"slot3.sav"}) << "no temporary file is left behind";
    const SlotRead r = backend.ReadSlot(3);
    EXPECT_EQ(r.state, SlotRead::State::Ok);
    EXPECT_EQ(r.text, "short") << "a shorter save replaces a longer one whole";
    // A huge file is read only as far as a save could reach.
    ASSERT_TRUE(backend.WriteSlot(4, std::string(1 << 20, 'x'), &problem));
    EXPECT_EQ(backend.ReadSlot(4).text.size(), savefile::kMaxBytes + 1);
}

TEST(QtSaves, FailuresAreReportedNotHidden) {
    DataHome home;
    ui::QtBackend backend;
    // A slot that is a folder cannot be read.
    fs::create_directories(home.Saves() / "slot2.sav");
    const SlotRead r = backend.ReadSlot(2);
    EXPECT_EQ(r.state, SlotRead::State::Unreadable);
    EXPECT_FALSE(r.problem.empty());
    // No folder can be made where a file stands: the write fails with a reason.
    fs::remove_all(home.Saves());
    { std::ofstream(home.Saves().string()) << "in the way"; }
    std::string problem;
    EXPECT_FALSE(backend.WriteSlot(1, "text", &problem));
    EXPECT_FALSE(problem.empty());
}

TEST(QtSaves, TheMenuAndTheSlotWindowInTheRealWindow) {
    DataHome home;
    QtSession s;
    s.backend.textHook = [](const std::string&, const std::string&, const std::string& initial) {
        return std::optional<std::string>(initial + " late");
    };
    s.ToMainWindow();
    QWidget* main = s.backend.Window(FormId::MainForm);
    ASSERT_NE(main, nullptr);
    QAction* save = main->findChild<QAction*>(QStringLiteral("menuSave"));
    QAction* load = main->findChild<QAction*>(QStringLiteral("menuLoad"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save Game..."));
    EXPECT_TRUE(save->isEnabled());

    // Greyed out in the real menu while a message box waits.
    std::vector<bool> enabledUnderBox;
    const auto answer = s.backend.boxHook;
    s.backend.boxHook = [&](const std::string& text, const std::string& title, BoxKind kind) {
        enabledUnderBox.push_back(save->isEnabled() || load->isEnabled());
        return answer(text, title, kind);
    };
    s.game.MenuClick(menuMusicOff);  // a state to come back to
    s.ClickElement(FormId::MainForm, CmdUse);
    s.ClickElement(FormId::MainForm, DownButton);  // the street
    s.ClickElement(FormId::MainForm, CmdUse);
    s.ClickElement(FormId::MainForm, StrMan);      // the coupon, and a box
    ASSERT_EQ(s.game.s.CurrentRoom, RoomStreet);
    EXPECT_EQ(enabledUnderBox, std::vector<bool>{false});
    EXPECT_TRUE(save->isEnabled());

    save->trigger();
    QWidget* slotWindow = s.backend.Window(FormId::FrmSlots);
    ASSERT_NE(slotWindow, nullptr);
    EXPECT_TRUE(slotWindow->isVisible());
    EXPECT_EQ(slotWindow->windowTitle(), QStringLiteral("Save Game"));
    EXPECT_EQ(slotWindow->windowModality(), Qt::ApplicationModal);
    s.ClickElement(FormId::FrmSlots, SlotLabel(2));
    EXPECT_EQ(s.backend.Window(FormId::FrmSlots), nullptr);
    ASSERT_EQ(s.boxes.back().title, "Saved!");
    const CheckedSave saved = CheckSave(s.backend.ReadSlot(2).text);
    ASSERT_TRUE(saved.ok()) << saved.problem;
    EXPECT_EQ(saved.name, "Street Outside the Club late");

    // Restart, then load it back.
    s.answers = {BoxAnswer::Yes};
    s.game.MenuClick(menuRestart);
    s.game.Tick(FormId::MainForm, ResetTimer);
    s.game.Tick(FormId::MainForm, ResetTimer);
    ASSERT_EQ(s.game.s.CurrentRoom, RoomLobby);
    load->trigger();
    ASSERT_NE(s.backend.Window(FormId::FrmSlots), nullptr);
    EXPECT_EQ(s.backend.Window(FormId::FrmSlots)->windowTitle(), QStringLiteral("Load Game"));
    s.answers = {BoxAnswer::Yes};
    s.ClickElement(FormId::FrmSlots, SlotShot(2));
    EXPECT_EQ(s.boxes.back().title, "Load?");
    EXPECT_EQ(s.game.s.CurrentRoom, RoomStreet);
    EXPECT_TRUE(s.game.s.HasDrinkCoupon);
    QAction* off = main->findChild<QAction*>(QStringLiteral("menuMusicOff"));
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->isChecked()) << "the music stays off, as it was saved";
    QApplication::processEvents();
    EXPECT_TRUE(s.backend.ElementWidget(FormId::MainForm, StrDoor)->isVisible());
}

}  // namespace
}  // namespace rv::testing

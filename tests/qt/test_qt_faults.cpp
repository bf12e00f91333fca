// Missing and broken assets, no sound device, no display.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/asset_files.hpp"
#include "core/main_form.hpp"
#include "platform/qt/sound_player.hpp"
#include "platform/qt/startup_work.hpp"
#include "qt_session.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;

// An empty needle always counts as found, because find of an empty string returns 0.
bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The file is read as raw bytes, with no newline translation. A file that cannot be opened
    // gives an empty string, because the failed stream yields an empty iterator range.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The locator searches its directories in list order, and the first hit wins. Names with a path
// part and directories that carry a picture's name are both rejected.
TEST(Assets, LookedForInTheWorkingDirectoryFirstThenTheOtherPlaces) {
    TempDir cwd, installed;
    WriteFile(cwd.File("bar.jpg"), "cwd");
    WriteFile(installed.File("bar.jpg"), "installed");
    WriteFile(installed.File("dance.wav"), "installed");
    AssetLocator locator({cwd.Str(), installed.Str()});
    // Both directories hold bar.jpg. The working directory's copy is returned because that
    // directory is listed first.
    EXPECT_EQ(locator.Find("bar.jpg"), cwd.File("bar.jpg"));
    EXPECT_EQ(locator.Find("dance.wav"), installed.File("dance.wav"));
    // A name found nowhere gives an empty string, not an error.
    EXPECT_EQ(locator.Find("lobby.jpg"), "");
    // A relative part such as ".." is refused even if the file exists one level up.
    EXPECT_EQ(locator.Find("../bar.jpg"), "") << "only plain file names";
    fs::create_directory(cwd.File("street.jpg"));
    EXPECT_EQ(locator.Find("street.jpg"), "") << "a directory is not a picture";
    // Missing keeps the order of the list it is given and drops every name Find resolves.
    EXPECT_EQ(locator.Missing({"bar.jpg", "lobby.jpg", "dance.wav", "hello.wav"}),
              (std::vector<std::string>{"lobby.jpg", "hello.wav"}));
}

TEST(Assets, TheDefaultPlacesAreTheWorkingDirectoryTheInstallAndTheBuild) {
    const auto dirs = AssetLocator::Default().Dirs();
    // The working directory; the data directory beside the program (for an
    // install under any prefix); the configured install directory; the build tree.
    ASSERT_EQ(dirs.size(), 4u);
    EXPECT_EQ(dirs[0], fs::current_path().string());
    // The second place is worked out from the running test program's own path, read from the Linux
    // proc link. It is the share directory one level above the program's directory.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(dirs[1], (self.parent_path() / ".." / "share" / "rocco-velvet").lexically_normal().string());
    EXPECT_TRUE(Contains(dirs[2], "rocco-velvet"));
    // The build tree has every file, so a game started anywhere finds them.
    EXPECT_TRUE(AssetLocator({dirs[3]}).Missing(RequiredAssets()).empty());
    // For example, with four element pictures the count would be 10 + 8 + 7 = 25.
    EXPECT_EQ(RequiredAssets().size(), 10u + 2 * ElementPictureFiles().size() + 7u)
        << "ten scene pictures, each element picture with its twin, and seven sounds";
}

TEST(Assets, MissingFilesAreNamedInOneBoxAndTheGameDoesNotStart) {
    TempDir empty, partial;
    // back() is the build tree, because the default order puts it last.
    const std::string built = AssetLocator::Default().Dirs().back();
    fs::copy_file(built + "/bar.jpg", partial.File("bar.jpg"));
    fs::copy_file(built + "/intro.wav", partial.File("intro.wav"));
    // An empty directory is searched first, and then the one holding only the two copied files.
    QtSession s(AssetLocator({empty.Str(), partial.Str()}));
    // The sound device opens in the background with stderr briefly silenced;
    // let that be over before stderr is captured here.
    s.backend.SoundOpen();
    ::testing::internal::CaptureStderr();
    // The check fails, shows its one box and writes to stderr.
    EXPECT_FALSE(s.backend.CheckAssets());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(s.boxes.size(), 1u);
    const std::string& text = s.boxes[0].text;
    EXPECT_EQ(s.boxes[0].kind, BoxKind::Ok);
    // Every missing file is named on stderr; the box names the first ones
    // and counts the rest, so it still fits on the screen.
    std::vector<std::string> missing;
    for (const auto& f : RequiredAssets()) {
        // Only the two copied files are present. Every other required file must be reported.
        const bool shouldBeNamed = f != "bar.jpg" && f != "intro.wav";
        EXPECT_EQ(Contains(err, f + " is missing"), shouldBeNamed) << f;
        if (shouldBeNamed) missing.push_back(f);
    }
    // Enough files must be missing to overflow the box's list, or the "...and N more" path is
    // never exercised.
    ASSERT_GT(missing.size(), kBoxListMax);
    for (std::size_t i = 0; i < missing.size(); ++i)
        EXPECT_EQ(Contains(text, "    " + missing[i] + " is missing\n"), i < kBoxListMax - 1) << missing[i];
    EXPECT_TRUE(Contains(text, "...and " + std::to_string(missing.size() - (kBoxListMax - 1)) + " more\n")) << text;
    EXPECT_FALSE(Contains(text, "bar.jpg")) << "found in the second place";
    // The box names every searched directory, so the player knows where the files were looked for.
    EXPECT_TRUE(Contains(text, empty.Str()));
    EXPECT_TRUE(Contains(text, partial.Str()));
    // All the missing names go onto one stderr line, however many there are.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // A failed check leaves the start window unopened.
    EXPECT_EQ(s.backend.Window(FormId::FrmStart), nullptr);

    // A session built with no locator uses the default places, which include the complete build
    // tree.
    QtSession complete;  // the build tree's data
    EXPECT_TRUE(complete.backend.CheckAssets());
    EXPECT_TRUE(complete.boxes.empty());
}

// StartupWork checks the assets ahead of time. Its list must match an in-line Problems call
// exactly, in the same order, with the same paths and messages.
TEST(Assets, TheCheckDoneAheadOnItsOwnThreadFindsAndSaysWhatTheCheckInLineDoes) {
    // Whole files, a picture cut short, one that is no picture, a sound that
    // is no sound; everything else missing.
    TempDir data;
    const std::string built = AssetLocator::Default().Dirs().back();
    fs::copy_file(built + "/bar.jpg", data.File("bar.jpg"));
    fs::copy_file(built + "/intro.wav", data.File("intro.wav"));
    // The first 600 bytes of a real JPEG give a file with a valid start and no end.
    WriteFile(data.File("lobby.jpg"), ReadFile(built + "/lobby.jpg").substr(0, 600));
    WriteFile(data.File("street.jpg"), "not a picture at all");
    // Sixty-four 'x' bytes have no RIFF header, so the WAV check must reject them.
    WriteFile(data.File("dance.wav"), std::string(64, 'x'));
    const AssetLocator locator({data.Str()});
    ui::StartupWork work(locator);
    const auto ahead = work.AssetProblems();
    const auto inLine = locator.Problems(RequiredAssets());
    ASSERT_EQ(ahead.size(), inLine.size());
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        EXPECT_EQ(ahead[i].file, inLine[i].file);
        EXPECT_EQ(ahead[i].path, inLine[i].path) << ahead[i].file;
        EXPECT_EQ(ahead[i].what, inLine[i].what) << ahead[i].file;
    }
    // Files that are sound have no entry in the list, so they map to the "(no problem)" marker.
    const auto problemOf = [&](const std::string& file) {
        for (const auto& p : ahead)
            if (p.file == file) return p.what;
        return std::string("(no problem)");
    };
    EXPECT_EQ(problemOf("bar.jpg"), "(no problem)");
    EXPECT_EQ(problemOf("lobby.jpg"), "is cut short");
    EXPECT_EQ(problemOf("street.jpg"), "is not a picture");
    EXPECT_EQ(problemOf("dance.wav"), "is not a WAV sound");
    EXPECT_EQ(problemOf("hello.wav"), "is missing");
    // The two whole files are the only ones without an entry. Broken files are counted along with
    // missing ones.
    EXPECT_EQ(ahead.size(), RequiredAssets().size() - 2);

    // The backend reports them as it reports its own check: one box, the same text.
    QtSession s(locator);
    // This overload takes the problems found ahead of time instead of searching again.
    EXPECT_FALSE(s.backend.CheckAssets(ahead));
    ASSERT_EQ(s.boxes.size(), 1u);
    // The box text is built from the in-line problems and the directory list, so the two paths
    // produce identical text.
    EXPECT_EQ(s.boxes[0].text, AssetProblemsText(inLine, locator.Dirs()));
    EXPECT_EQ(s.backend.Window(FormId::FrmStart), nullptr);

    // With every file in place there is nothing to say, and nothing is shown.
    ui::StartupWork whole(AssetLocator::Default());
    QtSession complete;
    EXPECT_TRUE(whole.AssetProblems().empty());
    EXPECT_TRUE(complete.backend.CheckAssets(whole.AssetProblems()));
    EXPECT_TRUE(complete.boxes.empty());
}

TEST(Assets, UndecodablePictureDrawsNothingAndTheGameGoesOn) {
    TempDir cwd;
    // A 4096-byte run of one repeated byte cannot be decoded as a picture.
    WriteFile(cwd.File("bar.jpg"), std::string(4096, '\x5a'));
    auto dirs = AssetLocator::Default().Dirs();
    // Putting the bad directory first makes its bar.jpg shadow the real one, by the
    // first-directory rule.
    dirs.insert(dirs.begin(), cwd.Str());
    QtSession s{AssetLocator(dirs)};
    s.ToMainWindow();
    QWidget* client = s.backend.Client(FormId::MainForm);
    const QPoint inScene(100, 80);
    // The lobby's picture still decodes, so the scene pixel is not the window's dark blue.
    EXPECT_NE(client->grab().toImage().pixelColor(inScene), QColor(0, 0, 64)) << "the lobby picture shows";

    // Unloading and loading switches rooms directly. Refresh is what makes the windows follow the
    // change.
    s.game.world().UnloadScene(s.game.s.CurrentRoom);
    s.game.world().LoadScene(RoomBar);
    s.backend.Refresh();
    EXPECT_EQ(s.game.El(Background).picture, "bar.jpg");
    // The undecodable file gives a null picture at single density, not an exception.
    EXPECT_TRUE(s.backend.Picture("bar.jpg", 1).isNull());
    const QImage img = client->grab().toImage();
    // With no picture, the window's own dark blue background shows at the same point.
    EXPECT_EQ(img.pixelColor(inScene), QColor(0, 0, 64)) << "no picture: the window shows through";
    // The bar's objects still show and answer.
    EXPECT_TRUE(s.backend.ElementWidget(FormId::MainForm, BarBartender)->isVisible());
    // The bar's objects keep working without the background: clicking the bartender still writes a
    // comment.
    s.ClickElement(FormId::MainForm, BarBartender);
    EXPECT_NE(s.game.Caption(Comments), " ");
}

TEST(Assets, ScenePicturesAreDecodedOnce) {
    QtSession s;
    s.ToMainWindow();
    const int afterLobby = s.backend.SceneDecodes();
    // Reaching the main window decodes exactly one scene picture, the lobby's.
    EXPECT_EQ(afterLobby, 1);
    for (int i = 0; i < 3; ++i) {
        s.game.world().UnloadScene(s.game.s.CurrentRoom);
        s.game.world().LoadScene(RoomBar);
        s.game.world().UnloadScene(s.game.s.CurrentRoom);
        s.game.world().LoadScene(RoomLobby);
        s.backend.Refresh();
    }
    // The total is two, one each for the lobby and the bar, no matter how often each is loaded
    // afterwards.
    EXPECT_EQ(s.backend.SceneDecodes(), 2);
}

TEST(Sound, OneSoundAtATimeNewSoundsReplaceTheOldAndBadFilesAreIgnored) {
    TempDir dir;
    WriteWav(dir.File("a.wav"), 2.0);
    WriteWav(dir.File("b.wav"), 2.0);
    WriteFile(dir.File("bad.wav"), "RIFF....not a wave at all");
    ui::SoundPlayer player;
    // Open must succeed with the dummy driver the message names.
    ASSERT_TRUE(player.Open()) << "the dummy driver is always there";
    player.Play(dir.File("a.wav"), false);
    EXPECT_EQ(player.Playing(), dir.File("a.wav"));
    // A new sound replaces the one playing, with looping (true) or without.
    player.Play(dir.File("b.wav"), true);
    EXPECT_EQ(player.Playing(), dir.File("b.wav"));
    player.Play(dir.File("bad.wav"), true);
    // A broken file still stops the old sound, and Playing then reports nothing.
    EXPECT_EQ(player.Playing(), "") << "the old sound stops; the broken one does not play";
    player.Play(dir.File("absent.wav"), false);
    EXPECT_EQ(player.Playing(), "");
    // A good file plays again after the failures, so an error leaves the player usable.
    player.Play(dir.File("a.wav"), false);
    EXPECT_EQ(player.Playing(), dir.File("a.wav"));
    player.Halt();
    EXPECT_EQ(player.Playing(), "");
}

TEST(Sound, WithoutADeviceTheGameIsSilentAndSaysSoOnce) {
    // A driver name that does not exist makes the sound device fail to open.
    EnvVar driver("SDL_AUDIODRIVER", "no-such-audio-driver");
    TempDir dir;
    WriteWav(dir.File("a.wav"), 5.0);
    ::testing::internal::CaptureStderr();
    {
        ui::SoundPlayer player;
        EXPECT_FALSE(player.Open());
        const auto t0 = std::chrono::steady_clock::now();
        // Ten plays and a halt on a closed device must all return at once. The whole loop stays
        // under 200 ms, so nothing retries the device.
        for (int i = 0; i < 10; ++i) player.Play(dir.File("a.wav"), i % 2 == 0);
        player.Halt();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The whole silent session yields exactly one stderr line, saying the game runs without sound.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(Contains(err, "without sound")) << err;
}

}  // namespace
}  // namespace rv::testing

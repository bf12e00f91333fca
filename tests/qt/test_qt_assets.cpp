// Pictures and sounds that are there but broken: each is named at start with
// what is wrong with it, and one that breaks later never brings the game down.
#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/main_form.hpp"
#include "qt_session.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;

// True when needle occurs anywhere in hay; an empty needle always matches.
bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Open to everyone, so a check run as another user can see inside.
struct OpenTempDir : TempDir {
    OpenTempDir() : TempDir("rv-assets") { OpenToAll(); }
};

// The game's own data, as built.
std::string BuiltDir() { return AssetLocator::Default().Dirs().back(); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, since the stream iterator starts at its
    // end.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four bytes, lowest first: 54 becomes 36 00 00 00 in hex.
std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }
// Four bytes, highest first, the order PNG uses for chunk lengths and sizes.
std::string Be32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// A 24-bit BMP header claiming w x h, followed by `pixels` bytes.
std::string Bmp(std::int32_t w, std::int32_t h, std::size_t pixels) {
    // File header: BM, total size 54 + pixels, a zero reserved word, and pixel data at offset 54,
    // right after the 14-byte file header and the 40-byte info header.
    std::string s = "BM" + Le32(static_cast<std::uint32_t>(54 + pixels)) + Le32(0) + Le32(54);
    // Info header: its own size 40, width, height, one plane, 24 bits a pixel, no compression,
    // zero image size, two resolution fields and two zero colour counts. The claimed size need not
    // match the pixel bytes that follow, which is how oversized claims are made.
    s += Le32(40) + Le32(static_cast<std::uint32_t>(w)) + Le32(static_cast<std::uint32_t>(h)) + Le16(1) + Le16(24) +
         Le32(0) + Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
    return s + std::string(pixels, '\x40');
}

// A PNG's signature, header chunk claiming w x h, and its end chunk.
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // Header chunk: length 13, type, width, height and five more header bytes, then a zero where
    // its checksum goes.
    s += Be32(13) + "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x02\x00\x00\x00", 5) + Be32(0);
    s += Be32(0) + "IEND" + Be32(0xAE426082);
    return s;
}

std::string RealPng(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Qt's PNG writer gives a complete file to cut short or to serve under another name.
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

// A 16-bit mono WAV header with the given format code whose data chunk
// claims `claim` bytes, followed by `have` bytes of silence.
std::string Wav(std::uint16_t format, std::uint32_t claim, std::size_t have) {
    // The RIFF size follows `have` while the data chunk states `claim`: Wav(1, 0xFFFFFFFF, 4000)
    // carries 4000 bytes yet claims about 4096 MB.
    std::string s = "RIFF" + Le32(static_cast<std::uint32_t>(36 + have)) + "WAVEfmt " + Le32(16);
    // Format chunk: the given code, one channel, 22050 frames a second, 44100 bytes a second, 2
    // bytes a frame, 16 bits.
    s += Le16(format) + Le16(1) + Le32(22050) + Le32(44100) + Le16(2) + Le16(16);
    return s + "data" + Le32(claim) + std::string(have, '\0');
}

// Runs `what` as an ordinary user: root reads every file whatever its mode,
// and continuous integration runs as root.
std::string AsOrdinaryUser(const std::function<std::string()>& what) {
    if (::geteuid() != 0) return what();
    int fds[2];
    if (::pipe(fds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Supplementary groups and the group are dropped before the user id, since once the uid is
        // no longer root the process may not change its groups.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        // If dropping fails the child sends a message instead, which then fails the caller's
        // comparison with readable text.
        const std::string out = dropped ? what() : "(could not become an ordinary user)";
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // read returns 0 only once every write end is closed, so the parent closes its own copy first
    // and then reads until the child exits.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

// One broken asset case: a label for failure messages, the file name to write it under, its bytes,
// and a phrase the game's report must contain.
struct BadFile {
    const char* what;
    const char* name;
    std::string bytes;
    const char* says;  // part of what the game says about it
};

// Built copies cut short or put under another kind's name, plus hand-made headers; WAV bytes as
// lobby.jpg or JPEG bytes as dance.wav mean the kind must come from the bytes, not the extension.
std::vector<BadFile> BadFiles() {
    const std::string jpg = ReadAll(BuiltDir() + "/bar.jpg");
    const std::string bmp = ReadAll(BuiltDir() + "/close.bmp");
    const std::string wav = ReadAll(BuiltDir() + "/hello.wav");
    const std::string gif = ReadAll(BuiltDir() + "/StrMan.gif");
    // A GIF header (version, screen width and height, no colour table) and its trailer.
    const auto gifClaiming = [](const char* version, std::uint16_t w, std::uint16_t h) {
        // GIF plus a three-letter version, width and height lowest byte first, three zero bytes,
        // eight more zeros and the ';' trailer.
        return std::string("GIF") + version + Le16(w) + Le16(h) + std::string(3, '\0') + std::string(8, '\0') + ";";
    };
    return {
        {"empty picture", "bar.jpg", "", "is empty"},
        {"empty sound", "hello.wav", "", "is empty"},
        {"JPEG cut in half", "bar.jpg", jpg.substr(0, jpg.size() / 2), "is cut short"},
        {"JPEG cut before its size", "bar.jpg", jpg.substr(0, 20), "is cut short"},
        {"BMP cut in half", "close.bmp", bmp.substr(0, bmp.size() / 2), "is cut short"},
        {"BMP header only", "close.bmp", bmp.substr(0, 30), "is cut short"},
        {"PNG without its end", "close.bmp", RealPng(64, 48).substr(0, 60), "is cut short"},
        {"GIF cut in half", "StrMan.gif", gif.substr(0, gif.size() / 2), "is cut short"},
        {"GIF header only", "StrMan.gif", gif.substr(0, 10), "is cut short"},
        {"GIF of no known version", "StrMan.gif", gifClaiming("90z", 40, 40), "header makes no sense"},
        {"20000 x 20000 GIF", "StrMan.gif", gifClaiming("89a", 20000, 20000), "20000 x 20000 pixels"},
        {"zero-high GIF", "StrMan.gif", gifClaiming("87a", 40, 0), "header makes no sense"},
        {"WAV cut in half", "hello.wav", wav.substr(0, wav.size() / 2), "is cut short"},
        {"WAV header only", "hello.wav", wav.substr(0, 20), "is cut short"},
        {"text for a picture", "bar.jpg", "Rocco was here.\n", "is not a picture"},
        {"a sound for a picture", "lobby.jpg", wav, "is not a picture"},
        {"text for a sound", "hello.wav", "Rocco was here.\n", "is not a WAV sound"},
        {"a RIFF that is no WAV", "hello.wav", "RIFF" + Le32(12) + "AVI LIST" + Le32(0), "is not a WAV sound"},
        {"a picture for a sound", "dance.wav", jpg, "is not a WAV sound"},
        {"20000 x 20000 BMP", "dance.bmp", Bmp(20000, 20000, 600), "20000 x 20000 pixels"},
        {"20000 x 20000 PNG", "dance.bmp", PngClaiming(20000, 20000), "20000 x 20000 pixels"},
        {"zero-wide BMP", "dance.bmp", Bmp(0, 480, 600), "header makes no sense"},
        {"WAV claiming 4 GB", "dance.wav", Wav(1, 0xFFFFFFFFu, 4000), "claims 4096 MB of sound"},
        {"WAV of a kind no one plays", "dance.wav", Wav(0x50, 4000, 4000), "cannot play"},
        {"WAV of floats", "dance.wav", Wav(3, 4000, 4000), "cannot play"},
    };
}

// A fresh folder per case holds only the one broken file, so exactly one problem is expected,
// naming that file and its full path.
TEST(BadAssets, EachKindOfBrokenFileIsNamedWithWhatIsWrong) {
    for (const BadFile& bad : BadFiles()) {
        OpenTempDir dir;
        WriteFile(dir.File(bad.name), bad.bytes);
        const auto problems = AssetLocator({dir.Str()}).Problems({bad.name});
        ASSERT_EQ(problems.size(), 1u) << bad.what;
        EXPECT_EQ(problems[0].file, bad.name) << bad.what;
        EXPECT_EQ(problems[0].path, dir.File(bad.name)) << bad.what;
        EXPECT_TRUE(Contains(problems[0].what, bad.says)) << bad.what << ": " << problems[0].what;
    }
}

TEST(BadAssets, TheGamesOwnFilesAndOtherWholeFilesPass) {
    EXPECT_TRUE(AssetLocator({BuiltDir()}).Problems(RequiredAssets()).empty());
    OpenTempDir dir;
    // A PNG under a scene's name is read by its content.
    WriteFile(dir.File("bar.jpg"), RealPng(768, 445));
    // The header records 54 + 200 = 254 bytes in all.
    WriteFile(dir.File("dance.bmp"), Bmp(8, 8, 8 * 3 * 8 + 8));  // rows padded to four bytes: 8 * 24 + 8
    WriteWav(dir.File("dance.wav"), 0.5);
    // bar.jpg holds PNG bytes here and still passes.
    EXPECT_TRUE(AssetLocator({dir.Str()}).Problems({"bar.jpg", "dance.bmp", "dance.wav"}).empty());
}

// The only copy of bar.jpg has no permissions and sits in the second of two searched folders; it
// must be reported at its own path as unreadable, not as missing.
TEST(BadAssets, AFileThatMayNotBeReadIsUnreadableNotMissing) {
    OpenTempDir dir, other;
    fs::copy_file(BuiltDir() + "/bar.jpg", dir.File("bar.jpg"));
    fs::permissions(dir.File("bar.jpg"), fs::perms::none);
    // Run as a non-root user, since root would read the file despite mode none.
    const std::string what = AsOrdinaryUser([&] {
        const auto problems = AssetLocator({other.Str(), dir.Str()}).Problems({"bar.jpg"});
        return problems.size() == 1 ? problems[0].path + "|" + problems[0].what : std::string("(no problem found)");
    });
    EXPECT_EQ(what, dir.File("bar.jpg") + "|is unreadable: permission denied");
    // A readable copy found first is the one the game uses.
    fs::copy_file(BuiltDir() + "/bar.jpg", other.File("bar.jpg"));
    const std::string none = AsOrdinaryUser([&] {
        return std::to_string(AssetLocator({other.Str(), dir.Str()}).Problems({"bar.jpg"}).size());
    });
    EXPECT_EQ(none, "0");
}

TEST(BadAssets, MissingAndBrokenFilesShareOneBoxAndTheGameDoesNotStart) {
    OpenTempDir dir;
    for (const auto& f : RequiredAssets())
        if (f != "lobby.jpg" && f != "Ring@2x.bmp") fs::copy_file(BuiltDir() + "/" + f, dir.File(f));
    WriteFile(dir.File("bar.jpg"), "");
    // Six bytes: a GIF signature and version and nothing more.
    WriteFile(dir.File("StrMan.gif"), "GIF89a");
    // A data chunk claiming 0xFFFFFFFF bytes with only 100 behind it.
    WriteFile(dir.File("street.wav"), Wav(1, 0xFFFFFFFFu, 100));
    QtSession s{AssetLocator({dir.Str()})};
    s.backend.SoundOpen();
    ::testing::internal::CaptureStderr();
    // CheckAssets reports failure with false; its stderr output is captured so the lines can be
    // counted.
    EXPECT_FALSE(s.backend.CheckAssets());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(s.boxes.size(), 1u);
    const std::string& text = s.boxes[0].text;
    EXPECT_TRUE(Contains(text, "lobby.jpg is missing")) << text;
    EXPECT_TRUE(Contains(text, "bar.jpg is empty")) << text;
    EXPECT_TRUE(Contains(text, "street.wav claims 4096 MB")) << text;
    // Element pictures are files too: a missing twin and a broken figure stop the start.
    EXPECT_TRUE(Contains(text, "Ring@2x.bmp is missing")) << text;
    EXPECT_TRUE(Contains(text, "StrMan.gif is cut short")) << text;
    EXPECT_TRUE(Contains(text, dir.File("bar.jpg"))) << "the broken copy is named by its place";
    for (const char* fine : {"dance.wav", "close.bmp", "clothes.jpg"}) EXPECT_FALSE(Contains(text, fine)) << fine;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(Contains(err, "bar.jpg is empty")) << err;
    EXPECT_EQ(s.backend.Window(FormId::FrmStart), nullptr);
}

// Each picture case is written as bar.jpg in a folder placed ahead of the default ones, so that
// broken copy is the one found; the game is run to the main window, and the bar scene is loaded,
// drawn and clicked.
TEST(BadAssets, APictureThatBreaksAfterTheStartDrawsNothingAndTheGameGoesOn) {
    for (const BadFile& bad : BadFiles()) {
        // Sound cases are skipped; only picture bytes are tried here.
        if (fs::path(bad.name).extension() == ".wav") continue;
        OpenTempDir cwd;
        WriteFile(cwd.File("bar.jpg"), bad.bytes);
        auto dirs = AssetLocator::Default().Dirs();
        dirs.insert(dirs.begin(), cwd.Str());
        QtSession s{AssetLocator(dirs)};
        s.ToMainWindow();
        // The current room is unloaded and the bar loaded, so the broken bar.jpg is read after the
        // start.
        s.game.world().UnloadScene(s.game.s.CurrentRoom);
        s.game.world().LoadScene(RoomBar);
        s.backend.Refresh();
        QWidget* client = s.backend.Client(FormId::MainForm);
        // grab() makes the widget paint itself into a pixmap.
        const QImage shot = client->grab().toImage();  // painting it must not fail either
        EXPECT_FALSE(shot.isNull()) << bad.what;
        s.ClickElement(FormId::MainForm, BarBartender);
        // A click on the bartender must still set the Comments caption to something other than a
        // single space.
        EXPECT_NE(s.game.Caption(Comments), " ") << bad.what << ": the bar still answers";
    }
}

}  // namespace
}  // namespace rv::testing

/*
 * Holds fixed tables of every scene picture, element picture and sound file the game uses, and
 * hands each table out as a read-only span. RequiredAssets walks these same arrays, so a row added
 * here is one the program then looks for at start-up. Picture rows pair a key with the file as
 * built and its storage format. Rows that give a width and height record the file's own pixel
 * size; rows without them leave both at zero through the struct's defaults, meaning the picture is
 * the size of its element.
 */
#include "core/asset_files.hpp"

namespace rv {

namespace {

using P = PictureFormat;

// clang-format off
const PictureFile kScenePictures[] = {
    {"bar.jpg",      "bar.jpg",      P::Jpeg,  482, 233},
    {"lobby.jpg",    "lobby.jpg",    P::Jpeg,  482, 233},
    {"dance.bmp",    "dance.bmp",    P::Bmp24, 482, 233},
    {"dsfront.jpg",  "dsfront.jpg",  P::Jpeg,  482, 233},
    {"street.jpg",   "street.jpg",   P::Jpeg,  482, 233},
    {"clothes.jpg",  "clothes.jpg",  P::Jpeg,  482, 233},
    {"lounge.bmp",   "lounge.bmp",   P::Bmp24, 482, 233},
    {"dsinside.jpg", "dsinside.jpg", P::Jpeg,  482, 233},
    {"lounge2.bmp",  "lounge2.bmp",  P::Bmp24, 482, 233},
    {"close.bmp",    "close.bmp",    P::Bmp24, 482, 233},
};

// A picture drawn stretched over its element has a size of its own; the
// others are exactly as big as their element.
const PictureFile kElementPictures[] = {
    {"LeftButton",    "LeftButton.bmp",    P::Bmp4},
    {"RightButton",   "RightButton.bmp",   P::Bmp4},
    {"DownButton",    "DownButton.bmp",    P::Bmp4},
    {"DownButton2",   "DownButton2.bmp",   P::Bmp4},
    {"Loading",       "Loading.bmp",       P::Bmp8},
    {"DFLights1",     "DFLights1.bmp",     P::Bmp8},
    {"DFLights2",     "DFLights2.bmp",     P::Bmp8},
    {"DFLights3",     "DFLights3.bmp",     P::Bmp8},
    {"DFfloorRed",    "DFfloorRed.bmp",    P::Bmp8,  169, 70},
    {"DFfloorBlue",   "DFfloorBlue.bmp",   P::Bmp24, 171, 70},
    {"DFfloorGreen",  "DFfloorGreen.bmp",  P::Bmp24, 171, 70},
    {"DFgirl1",       "DFgirl1.jpg",       P::Jpeg,  404, 561},
    {"DFgirl2",       "DFgirl2.jpg",       P::Jpeg,  278, 442},
    {"BarGirl",       "BarGirl.jpg",       P::Jpeg,  318, 350},
    {"Lgirl",         "Lgirl.gif",         P::Gif},
    {"CloseGirl1",    "CloseGirl1.jpg",    P::Jpeg,  216, 331},
    {"CloseGirl2",    "CloseGirl2.jpg",    P::Jpeg,  304, 399},
    {"CloseGirl3",    "CloseGirl3.jpg",    P::Jpeg,  314, 540},
    {"CloseBargirl",  "CloseBargirl.jpg",  P::Jpeg,  334, 383},
    {"BarBartender",  "BarBartender.jpg",  P::Jpeg,  212, 443},
    {"BarFront",      "BarFront.jpg",      P::Jpeg,  209, 89},
    {"BarPool",       "BarPool.bmp",       P::Bmp8,  214, 68},
    {"BarAshtray",    "BarAshtray.bmp",    P::Bmp4,  27, 8},
    {"ticket",        "ticket.bmp",        P::Bmp4},
    {"creditcard",    "creditcard.bmp",    P::Bmp4},
    {"Ring",          "Ring.bmp",          P::Bmp4},
    {"LobbyCan",      "LobbyCan.bmp",      P::Bmp24},
    {"StrDoor",       "StrDoor.jpg",       P::Jpeg},
    {"StrMan",        "StrMan.gif",        P::Gif},
    {"CSdoor",        "CSdoor.jpg",        P::Jpeg,  78, 119},
    {"RoseMan",       "RoseMan.gif",       P::Gif},
    {"Ldoor",         "Ldoor.bmp",         P::Bmp4,  71, 95},
    {"Ldoorman",      "Ldoorman.gif",      P::Gif},
    {"DSdoor",        "DSdoor.jpg",        P::Jpeg,  70, 99},
    {"DSClerk",       "DSClerk.bmp",       P::Bmp24, 103, 116},
    {"DScounter",     "DScounter.jpg",     P::Jpeg,  227, 106},
    {"DSsign",        "DSsign.bmp",        P::Bmp8},
    {"DSrack",        "DSrack.jpg",        P::Jpeg},
    {"Mints",         "Mints.jpg",         P::Jpeg,  37, 21},
    {"Title1",        "Title1.bmp",        P::Bmp8},
    {"Title2",        "Title2.bmp",        P::Bmp8},
    {"Title3",        "Title3.bmp",        P::Bmp8},
    {"AboutSnapshot", "AboutSnapshot.jpg", P::Jpeg,  248, 186},
    // Not an element: the pointer over anything that answers a click, and the
    // game's icon.
    {"HandCursor",    "HandCursor.png",    P::Png16, 32, 32},
};

// Sounds carry no key: the file name itself is what is looked up, and the second field only
// describes in words what the sound is for.
const SoundFile kSounds[] = {
    {"dance.wav",  "the club's music: bar, lobby, dance floor"},
    {"street.wav", "the street's music"},
    {"store.wav",  "the convenience store's music"},
    {"lounge.wav", "the lounge's music"},
    {"intro.wav",  "the title music"},
    {"hello.wav",  "Rocco's hello as the night begins"},
    {"blank.wav",  "silence: replaces whatever plays"},
};
// clang-format on

}  // namespace

// Each span views a whole static array, so its length follows the table rows and the data and its
// string pointers stay valid for the whole run; callers may keep them without copying.
std::span<const PictureFile> ScenePictureFiles() { return kScenePictures; }
// Only the file names here are listed in RequiredAssets; each also has an @2x twin added there,
// which this table does not list.
std::span<const PictureFile> ElementPictureFiles() { return kElementPictures; }
// The order of rows is the order RequiredAssets reports the sounds in, after all pictures.
std::span<const SoundFile> SoundFiles() { return kSounds; }

// Maps a format to the short name the build's picture tools use.
const char* PictureFormatName(PictureFormat f) {
    switch (f) {
        case P::Jpeg: return "jpg";
        case P::Bmp4: return "bmp4";
        case P::Bmp8: return "bmp8";
        case P::Bmp24: return "bmp24";
        case P::Gif: return "gif";
        case P::Png16: return "png16";
    }
    // The switch covers all six enumerators, so this is reached only for a value cast in from
    // outside the enum.
    return "?";
}

}  // namespace rv

#pragma once
// What "Examine Room" says about each scene; the girl sentences are appended to their scene.

namespace rv::txt::room {

inline constexpr const char* Bar =
    "You are in the bar.  The bartender here serves beer, wine and mixed drinks to anyone who can pay.";
// Appended to Bar while she is still there, hence the leading two spaces.
inline constexpr const char* BarGirlHere = "  There is a girl here who seems to be all alone.";

inline constexpr const char* Lobby =
    "You are in the front lobby of the club.  The bar is to your left and the dance floor is to "
    "your right.  Go on in and join the party!";

inline constexpr const char* Dance =
    "This is the dance floor.  The music is loud, people are having fun, and you like what you see.";
// Exactly one of these follows Dance, each with its own two leading spaces.
inline constexpr const char* DanceTwoGirls = "  Two girls here seem to be available.  Lucky you!";
inline constexpr const char* DanceOneGirl = "  One girl here still seems to be available.  Go for it!";
inline constexpr const char* DanceNoGirls =
    "  You don't see any available girls here.  Your best bet is to look elsewhere.";

inline constexpr const char* DsFront =
    "You are in front of 9-Eleven, the 24-hour convenience store.  (It got its name because the "
    "clerk dials 9-1-1 every night when the place gets robbed.)";
inline constexpr const char* Street =
    "You are standing outside the club.  You can see several other buildings within walking "
    "distance.";
inline constexpr const char* Clothing =
    "You are at Hollywood's, the famous clothing and apparel store for designer suits and attire.";
inline constexpr const char* Lounge =
    "You are standing outside Helmsley's Lounge, an exclusive club for members only.  The place is "
    "very classy and very, very luxurious.";
inline constexpr const char* DsInside =
    "You are inside the convenience store.  The clerk stands at the counter up front, and a magazine "
    "rack stands off to the side.";
inline constexpr const char* LoungeInside =
    "You are inside Helmsley's Lounge.  The place is elegant from floor to ceiling, but all you can "
    "focus on is that beautiful woman over there.";

// The close-ups name a girl only once she has told her name; the bar girl is never named here.
inline constexpr const char* Girl1Named = "You are currently face to face with Dawn.";
inline constexpr const char* Girl1Unnamed =
    "You are currently face to face with the hot girl from the dance floor.";
inline constexpr const char* Girl2Named = "You are currently face to face with Julia.";
inline constexpr const char* Girl2Unnamed =
    "You are currently face to face with the cute girl from the dance floor.";
inline constexpr const char* Girl3Named = "You are currently face to face with Jennifer.";
inline constexpr const char* Girl3Unnamed =
    "You are currently face to face with the pretty girl from Helmsley's.";
inline constexpr const char* Bargirl = "You are currently face to face with the girl at the bar.";

}  // namespace rv::txt::room

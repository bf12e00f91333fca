// The one record of game variables. The main window owns it for the whole run;
// every handler reads and writes its fields directly. Nothing here is saved.
#pragma once

#include <cstdint>

namespace rv {

// Room ids: which scene is on display.
enum Room : std::int16_t {
    RoomBar = 1,
    RoomLobby = 2,
    RoomDance = 3,
    RoomDrugstoreA = 4,  // street in front of the convenience store
    RoomStreet = 5,      // street outside the club
    RoomClothing = 6,    // in front of the clothing store
    RoomLounge = 7,      // outside the lounge
    RoomDrugstoreB = 8,  // inside the convenience store
    RoomLoungeB = 9,     // inside the lounge
    RoomGirl1 = 10,      // close-ups from here on
    RoomGirl2 = 11,
    RoomGirl3 = 12,
    RoomBargirl = 13,
};
// The highest room id; a new room takes the next number and its place here.
inline constexpr int kLastRoom = RoomBargirl;

// Verb ids: which verb button is chosen.
enum Verb : std::int16_t {
    VerbLook = 1,
    VerbTake = 2,
    VerbUse = 3,
    VerbInventory = 4,
    VerbTalk = 5,
};

// Conversation ids, 1..14.
enum Conversation : std::int16_t {
    ConvBargirlIntro = 1,
    ConvBargirlAgain = 2,
    ConvBargirlWine = 3,
    ConvGirl1Breath = 4,
    ConvGirl1Intro = 5,
    ConvGirl1Again = 6,
    ConvGirl1Card = 7,
    ConvGirl2Suit = 8,
    ConvGirl2Intro = 9,
    ConvGirl2Again = 10,
    ConvGirl2Ring = 11,
    ConvGirl3Intro = 12,
    ConvGirl3Again = 13,
    ConvGirl3Rose = 14,
};
// The highest conversation id; a new conversation takes the next number and its place here.
inline constexpr int kLastConversation = ConvGirl3Rose;

// Before the first NewGame every field is 0 / false.
struct GameState {
    std::int16_t CurrentRoom = 0;
    std::int16_t CurrentVerb = 0;
    std::int16_t ItemCount = 0;
    std::int16_t SelectedSlot = 0;
    std::int16_t ConversationId = 0;
    std::int16_t LineIndex = 0;

    bool HasCreditCard = false;
    bool HasLotteryTicket = false;
    bool HasDrinkCoupon = false;
    bool HasMints = false;
    bool HasRing = false;
    bool HasRose = false;
    bool WearingNewSuit = false;
    bool BreathFresh = false;
    bool Girl1Introduced = false;
    bool Girl2Introduced = false;
    bool Girl3Introduced = false;
    bool BarGirlIntroduced = false;
    bool DoormanAdmits = false;
    bool TrashCanMoved = false;
    bool WineOrdered = false;
    bool BarGirlPresent = false;
    bool Girl1OnFloor = false;
    bool Girl2OnFloor = false;
    bool GameWon = false;
    bool MusicOn = false;

    std::int16_t RestartPhase = 0;

    bool operator==(const GameState&) const = default;
};

}  // namespace rv

/*
 * Fixed strings for the close-ups' verb answers, one namespace per picture, plus the bodies of the
 * outcome message boxes. The close-up strings fill the text column of the tables in closeups.cpp,
 * where a row's condition decides which one is shown. The outcome strings are passed to
 * ShowMessageBox by the functions that OK runs in conversation.cpp. Declared inline constexpr,
 * each pointer is a single definition shared by every file that includes this header.
 */
#pragma once
// The close-ups' answers to the verbs, and the message boxes that close the story conversations.

namespace rv::txt {

namespace closebargirl {
inline constexpr const char* Look = "She looks like she could use a man like you.  Go on, dazzle her!";
inline constexpr const char* Take = "If only if were that easy....";
inline constexpr const char* Use =
    "You put your hand on her arm.  She looks at you like you're some kind of weirdo, but she isn't "
    "alarmed yet.  You may still stand a chance.";
// Chosen while BarGirlIntroduced is unset. That row is listed ahead of the wine row, so the wine
// cannot be given before the first talk.
inline constexpr const char* InvBeforeTalk =
    "You can't give her anything before you've talked to her.  Find out what she wants first.";
// Answers INV when the coupon is held but the wine is not, since the wine row is tested first.
inline constexpr const char* InvCoupon =
    "Don't make her fetch her own drink.  Be a gentleman and get it for her.";
// Any other INV to Chastity after the introduction ends here.
inline constexpr const char* InvOther = "She wants a drink, and you can't drink that.";
}  // namespace closebargirl

namespace closegirl1 {
inline constexpr const char* Look = "She's even better looking up close.";
inline constexpr const char* Take =
    "By now you should know that getting the girl is never that easy.";
// Girl1Met chooses between UseIntroduced and UseStranger; Julia and Jennifer have the same pair.
inline constexpr const char* UseIntroduced =
    "Feeling confident, you kiss Dawn on the cheek.  She smiles.";
inline constexpr const char* UseStranger =
    "You lean in for a kiss, and she backs away.  \"Wow.  Real smooth, lover boy.\"";
inline constexpr const char* InvOther =
    "She doesn't want that.  She just wants her credit card back.";
}  // namespace closegirl1

namespace closegirl2 {
inline constexpr const char* Look = "She's a real cutie.  Go ahead, work that Velvet magic!";
inline constexpr const char* Take =
    "You still can't take girls just by clicking TAKE.  Nice try, though.";
inline constexpr const char* UseIntroduced =
    "You rub Julia's arm and kiss her on the cheek.  She blushes and reminds you that her fiance "
    "is nearby.";
inline constexpr const char* UseStranger =
    "You start to rub her shoulders.  She screams!  You back off quickly before you cause a scene.";
inline constexpr const char* InvOther = "She doesn't want that.";
}  // namespace closegirl2

namespace closegirl3 {
inline constexpr const char* Look =
    "She looks beautiful, but upset.  It's almost as if she had been crying earlier.";
inline constexpr const char* Take = "You can't just take her.";
inline constexpr const char* UseIntroduced =
    "She looks at you and smiles.  Deep down, though, she still isn't happy.";
inline constexpr const char* UseStranger = "She looks at you, a little annoyed, and then looks away.";
// Shown for INV to an introduced Jennifer whenever the rose is not held.
inline constexpr const char* InvOther = "She already has one of those.";
}  // namespace closegirl3

// Dawn, Julia and Jennifer all say this to a stranger bearing gifts.
inline constexpr const char* StrangerReply =
    "You don't even know this girl.  Get to know her before you start giving her things.";

// Bodies of the message boxes after the three conversations that move the story on.
namespace outcome {
// Shown by DawnPicksASuit after the scene changes to the clothing room.
inline constexpr const char* SuitBox =
    "Dawn picks out a stylish, classy and very hip suit for you.  Once you've put it on, she escorts "
    "you out of the store and drives off, and you find yourself in front of Hollywood's.  Now get "
    "back to the party and let the girls see your new threads!";
// Shown after the lounge pass is added and the dance room is loaded.
inline constexpr const char* PassBox =
    "Julia and Robbie walk off, very happy and relieved.  That was a mighty fine deed, Rocco!  And "
    "now you have a guest pass to Helmsley's Lounge, the most luxurious nightclub in town.";
// Shown before the sound stops and the main window gives way to the ending window.
inline constexpr const char* WonBox =
    "And so it ends.  You and Jennifer get into your car, and you drive her home.  The night has "
    "turned out to be a success after all!";
}  // namespace outcome

}  // namespace rv::txt

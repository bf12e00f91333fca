// The fourteen conversations, line by line: who speaks (as the panel's label shows it) and what
// is said.  Every text must fit the small dialogue box, so long speeches are kept tight.
#include "dialogue/scripts.hpp"

namespace rv {

// constexpr gives these arrays internal linkage; only ScriptFor hands them out.

// ---- Chastity, the girl at the bar.

constexpr ScriptLine kBargirlIntro[] = {
    {"YOU:", "Hey baby, do you come here often?"},
    {"GIRL:", "Every now and then.  What's your name?"},
    {"YOU:", "The name's Rocco Velvet, the coolest guy you'll ever meet in this place.  And what's "
             "yours?"},
    {"GIRL:", "I'm Chastity.  So, Rocco, how about buying me a drink?"},
    {"YOU:", "Why don't we skip all that and go make out instead?"},
    {"GIRL:", "Sweetie, first you buy me a glass of wine.  Then we'll talk."},
    {"", "(The only way you're getting anywhere with this girl is to buy her that drink, Rocco.)"},
};

constexpr ScriptLine kBargirlAgain[] = {
    {"YOU:", "Hey, I'm back!"},
    {"CHASTITY:", "I hope you brought my drink.  If not, you'd better go and get it."},
};

// Started by GiveWine, with the glass already gone and BarGirlPresent cleared. Its OK runs
// BarGirlLeaves, so TALK on her picture is ignored while these nine lines page by.
constexpr ScriptLine kBargirlWine[] = {
    {"", "(You hand her the glass of wine, and she smiles.)"},
    {"CHASTITY:", "Ooh, White Zinfandel!  My favorite!"},
    {"YOU:", "I knew you'd like it, Chas!  Let's go tear up the dance floor.  I'm a superb dancer: "
             "the robot, the worm, the windmill, and every step to every hit Johnny Glitter ever "
             "had!"},
    {"", "(You finally stop talking when you realize she hasn't heard a single word you said.)"},
    {"", "(She finishes her drink and pats you on the arm.)"},
    {"CHASTITY:", "Thanks for the drink, babe."},
    {"", "(And on that note, she walks out of the bar without so much as a good-bye.)"},
    {"", "(Apparently she was just a gold digger looking for suckers to buy her free drinks.)"},
    {"", "(Don't let it bother you.  There are plenty of other girls here, and you're Rocco "
         "Velvet.  You can get any one of them!  So go get 'em, champion!)"},
};

// ---- Dawn, the first girl on the dance floor.

constexpr ScriptLine kGirl1Breath[] = {
    {"YOU:", "Hey, what's up?  Are you from out of town?"},
    {"GIRL:", "Eww!  Your breath smells like you ate a dead mouse!"},
    {"YOU:", "Yeah, my breath is kind of bad.  You wouldn't happen to have any gum or mints, would "
             "you?"},
    {"GIRL:", "No, but you definitely need some."},
    {"YOU:", "Okay, hottie, I'll go freshen up my breath.  Will you talk to me then?"},
    {"GIRL:", "Yes."},
    {"", "(Once you've taken care of that foul mouth of yours, you may have a chance with her.)"},
};

// Played by TalkGirl1First, which marks Dawn introduced. Her breath test comes first in her table,
// so this can only play once BreathFresh is set. The card she misses here is the one GiveCard
// later returns.
constexpr ScriptLine kGirl1Intro[] = {
    {"YOU:", "Hey, hottie, are you from out of town?"},
    {"GIRL:", "Pardon?"},
    {"YOU:", "The name's Rocco Velvet, the king of swing and the coolest guy in the whole place.  "
             "What's your name?"},
    {"", "(She obviously thinks you're a little goofy, but she's smiling and laughing.)"},
    // The full name matches the one on the credit card in front of her store.
    {"GIRL:", "I'm Dawn.  Dawn Montclair."},
    {"", "(Hmm...  For some reason, that name sounds familiar.)"},
    {"GIRL:", "You know, at first I thought you were a total geek.  But your unusual ways and dorky "
              "personality are actually kind of cute."},
    {"YOU:", "What can I say, the chicks really dig me.  So, Dawn, where do you work?"},
    {"GIRL:", "I own Hollywood's, the clothing store down the block.  Here, let me give you my "
              "business card..."},
    {"", "(She reaches into her purse for the card, and suddenly she is stricken with panic.)"},
    {"GIRL:", "Oh no, my credit card is missing!  I had it yesterday, I must have dropped it.  I "
              "hope whoever finds it is honest enough to return it.  I'd owe that person big "
              "time!"},
};

// Played on TALK once Dawn is introduced and the breath is fresh, until the card is given. Before
// the introduction, INV gets StrangerReply instead of reaching GiveCard.
constexpr ScriptLine kGirl1Again[] = {
    {"YOU:", "Hi, Dawn.  How are you doing?"},
    {"DAWN:", "I'm really worried about my credit card.  I still haven't found it."},
};

// Thirteen lines started by GiveCard. The final OK runs DawnPicksASuit, which changes to the
// clothing room and shows SuitBox; the suit flag is already set by then.
constexpr ScriptLine kGirl1Card[] = {
    {"YOU:", "Good news, Dawn!  I found your credit card.  Here it is."},
    {"DAWN:", "That's mine, all right!  Where was it?"},
    {"YOU:", "I found it outside Hollywood's.  Now, you did say you'd owe the person who returned "
             "it..."},
    {"DAWN:", "Yes, I did."},
    {"YOU:", "Then how about your phone number?  I'd like to take you out on a date."},
    {"DAWN:", "W-well, I'd love to go out with you, Rocco, but...  I already have a boyfriend."},
    {"YOU:", "Oh, yeah?  Then why isn't he here?"},
    {"DAWN:", "Um, he, uh...  he WAS here!  But he's a doctor, and he got called in a few minutes "
              "ago to deliver a baby."},
    {"", "(You're sure she's lying.  But instead of arguing, you think of something else she "
         "could give you.)"},
    {"YOU:", "Well, since you own Hollywood's, could you cut me a deal on some nice clothes?  "
             "I've been told my outfit isn't stylish anymore.  I really need your help."},
    {"DAWN:", "Gladly, Rocco!  The store's closed, but I have the keys.  We'll go over right now, "
              "and I'll pick out a suit that looks great on you."},
    {"YOU:", "Thanks, Dawn.  But I have to warn you, I don't have much money."},
    {"DAWN:", "That's no problem.  For you, it's free of charge!"},
};

// ---- Julia, the second girl on the dance floor.

constexpr ScriptLine kGirl2Suit[] = {
    {"YOU:", "Hey, honey, wanna get it on?"},
    {"GIRL:", "I can't believe what you're wearing!"},
    {"YOU:", "Huh?  My clothes rule!  What's wrong with what I'm wearing?"},
    {"GIRL:", "That outfit might have ruled fifteen years ago, but now you look ridiculous.  You "
              "look like a reject from that cheesy old cop show on TV."},
    {"YOU:", "Hey, I love that show!  Uh...  never mind."},
    {"", "(Don't be discouraged.  In a classier suit, she'd take you a lot more seriously.)"},
};

// Reached only in the new suit: OldClothes is tested ahead of Girl2New, so before GiveCard TALK
// plays ConvGirl2Suit, which sets no flag. Introducing her here lets INV with the ring reach
// GiveRing.
constexpr ScriptLine kGirl2Intro[] = {
    {"YOU:", "Sweetie, I've been watching you all night.  You're the most beautiful woman in the "
             "place."},
    {"GIRL:", "Why, thank you!  I really like your suit.  Did you get it at Hollywood's?"},
    {"YOU:", "I sure did.  I shop there all the time.  I'm Rocco Velvet, by the way.  What's your "
             "name?"},
    {"GIRL:", "I'm Julia."},
    {"YOU:", "Nice to meet you, Julia.  Would you care to dance?"},
    {"GIRL:", "Well, the truth is, I'm here with my fiance.  He's at the bar getting us drinks."},
    {"YOU:", "Oh, you're getting married?  Congratulations to you both!"},
    {"GIRL:", "Thanks.  We're both very happy about it, although we've been kind of down lately."},
    {"YOU:", "Why?  What could be wrong?"},
    {"GIRL:", "My fiance bought me a beautiful diamond ring when he proposed, and I lost it!  I "
              "wore it tonight, and now it's gone.  Keep your eyes open, Rocco.  It might be "
              "somewhere nearby."},
};

// Played on TALK while Julia is introduced, the suit is worn and the ring is not yet returned.
constexpr ScriptLine kGirl2Again[] = {
    {"YOU:", "Hi, Julia.  How are you?"},
    {"JULIA:", "I'm still so sad that I lost my diamond ring."},
};

// Nine lines started by GiveRing. OK then runs RobbieHandsOverThePass, which puts the lounge pass
// in the inventory, returns to the dance room and shows PassBox.
constexpr ScriptLine kGirl2Ring[] = {
    {"YOU:", "Julia, this is your lucky day!  I found a diamond ring, and it might be yours."},
    {"JULIA:", "Let me see...  It's mine!  Look, my initials are engraved on it!"},
    {"YOU:", "I'm glad it's yours."},
    {"JULIA:", "Oh, here comes my fiance.  He'll be so happy!  Robbie, look!  It's my ring!"},
    {"ROBBIE:", "All right!  Where was it?"},
    {"JULIA:", "This very kind man found it.  Robbie, this is Rocco.  Rocco, this is Robbie."},
    {"ROBBIE:", "Thanks a lot, Rocco.  Say, have you ever been to Helmsley's Lounge?"},
    {"YOU:", "I go there every night.  Well, I've never actually been inside.  I don't have a "
             "membership."},
    {"ROBBIE:", "Here, take this guest pass.  I'm good friends with Adam, the doorman there.  Show "
                "him this and you're in.  They'll take good care of you."},
};

// ---- Jennifer, the girl in the lounge.

constexpr ScriptLine kGirl3Intro[] = {
    {"YOU:", "Hello, lovely.  You seem a little upset."},
    {"", "(As she looks you in the eyes, you can tell she had been crying earlier.  She seems very "
         "sad.)"},
    {"GIRL:", "I came here with my boyfriend, and in the middle of our date he left with another "
              "girl."},
    {"YOU:", "Why do people do things like that?  I'm sorry it happened to you."},
    {"GIRL:", "Never mind, he was no good anyway.  I'm Jennifer, by the way.  What's your name?"},
    {"YOU:", "I'm Rocco.  And believe me, my night hasn't gone much better."},
    {"GIRL:", "Really?  You seem like such a nice person.  What could have gone wrong?"},
    {"YOU:", "Where do I begin?  Let me sum it up for you."},
    {"YOU", "First I met a girl who wanted a drink.  So I bought her one, and she left without "
            "even saying good-bye."},
    {"YOU:", "Then I met another girl who was upset about her lost credit card.  I found it and "
             "returned it, and she still wouldn't give me her phone number."},
    {"YOU:", "And then there was another girl.  Smart, pretty, sweet, sincere...  and engaged to be "
             "married.  So that was out of the question."},
    {"GIRL:", "The singles scene is getting so manipulative.  I'm just waiting for a simple, "
              "sincere man without any pretense."},
    {"GIRL:", "Men are always trying to buy me expensive things.  I don't need trips, or new "
              "clothes, or more jewelry.  I'm looking for someone simple and honest."},
};

// Played on TALK after the introduction. Only giving the rose through INV moves the story on from
// here.
constexpr ScriptLine kGirl3Again[] = {
    {"YOU:", "Hi, Jennifer."},
    {"JENNIFER:", "Hi, Rocco.  I'm still feeling sad.  Do you think you could cheer me up?"},
};

// Sixteen lines started by GiveRose, with GameWon already set. Its OK runs JenniferSaysYes, which
// stops the sound, unloads the main window and opens the ending one.
constexpr ScriptLine kGirl3Rose[] = {
    {"YOU:", "I brought you a single long-stemmed rose.  It's nothing fancy, but it's short, sweet "
             "and to the point."},
    {"JENNIFER:", "Oh, I love it!  We're on the same wavelength, you and I.  I'm so tired of men "
                  "who offer me riches and glamour, but can't even be true to me."},
    {"YOU:", "I figured you'd like it."},
    {"JENNIFER:", "I was wondering...  Could I see you again sometime?"},
    {"YOU:", "What do you mean?"},
    {"", "(Whoa.  This has never happened to you before.)"},
    {"JENNIFER:", "You seem like a very sweet person, and I'd like to go on a date with you.  If "
                  "you're available, that is."},
    {"", "(Available?  That's the understatement of the century!)"},
    {"YOU:", "Of course I am!  I'd love to go out with you."},
    {"", "(She scribbles something on a piece of paper and hands it to you.)"},
    {"JENNIFER:", "Here's my phone number.  Call me sometime."},
    {"YOU:", "Absolutely!  So, did you drive here yourself, or did your date drive?"},
    {"JENNIFER:", "My date drove us, so I guess I'll be walking home tonight."},
    {"YOU:", "I can't let you walk home alone.  Let me drive you."},
    {"JENNIFER:", "Are you sure?  I don't want to impose."},
    {"YOU:", "It would be an honor to take you home."},
};

// Ids follow the order of the arrays in this file, grouped by girl. An id outside 1..14 gives an
// empty span; CmdNext_Click then writes no caption and, finding no last line, never swaps Next for
// OK.
std::span<const ScriptLine> ScriptFor(int id) {
    switch (id) {
        // Each case returns a whole array, which converts to a span sized to its line count.
        // CmdNext_Click compares LineIndex with that size to spot the last line.
        case 1: return kBargirlIntro;
        case 2: return kBargirlAgain;
        case 3: return kBargirlWine;
        // Dawn's four conversations, the breath rebuff first, take ids 4 to 7.
        case 4: return kGirl1Breath;
        case 5: return kGirl1Intro;
        case 6: return kGirl1Again;
        case 7: return kGirl1Card;
        // Julia's take ids 8 to 11 and Jennifer's 12 to 14.
        case 8: return kGirl2Suit;
        case 9: return kGirl2Intro;
        case 10: return kGirl2Again;
        case 11: return kGirl2Ring;
        case 12: return kGirl3Intro;
        case 13: return kGirl3Again;
        case 14: return kGirl3Rose;
        default: return {};
    }
}

}  // namespace rv

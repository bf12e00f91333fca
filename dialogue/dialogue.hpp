// The girls' close-ups and the conversations: the dialogue panel pages a
// script line by line with "Next >>", ends it with "OK!", and then runs the
// conversation's outcome, if it has one.
#pragma once

#include <span>

#include "core/stage.hpp"
#include "interaction/inventory.hpp"
#include "interaction/responses.hpp"
#include "scenes/world.hpp"

namespace rv {

class Dialogue : public OnStage {
public:
    Dialogue(Stage& stage, World& world, Inventory& inventory)
        : OnStage(stage), world_(world), inventory_(inventory) {}
    World& world() { return world_; }
    Inventory& inventory() { return inventory_; }
    const Inventory& inventory() const { return inventory_; }

    // A click on a girl's close-up picture: her response table answers.
    void CloseUp_Click(E closeup);

    void StartConversation(int id);
    void CmdNext_Click();
    void CmdOK_Click();
    // Whether "OK!" at the end of a conversation runs an outcome that changes the story.
    static bool HasOutcome(int conversation);

private:
    World& world_;
    Inventory& inventory_;
};

// The response tables of the four close-up pictures; their ids (for
// Stage::NoteRow) follow the scene objects' tables.
std::span<const ResponseTable<Dialogue>> CloseUpTables();

}  // namespace rv

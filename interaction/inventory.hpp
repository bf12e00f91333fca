// The hero's pockets and hands: the six inventory slots and the nine items,
// Examine Self, and what every scene object does under every verb.
#pragma once

#include <span>
#include <string>

#include "core/stage.hpp"
#include "interaction/responses.hpp"
#include "scenes/world.hpp"

namespace rv {

class Inventory : public OnStage {
public:
    Inventory(Stage& stage, World& world) : OnStage(stage), world_(world) {}
    World& world() { return world_; }

    void AddItem(const std::string& name);
    void RemoveItem();
    void Inv_Click(int index);
    std::string HeldItemName() const;
    bool Holding(const char* item) const;   // inventory verb current and this item in hand

    void CmdSelf_Click();

    // A click on a scene object: its response table answers.
    void Hotspot_Click(E hotspot);

private:
    World& world_;
};

// The response tables of the scene objects; their ids (for Stage::NoteRow) are their indices.
std::span<const ResponseTable<Inventory>> HotspotTables();

}  // namespace rv

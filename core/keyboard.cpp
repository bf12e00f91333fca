#include "core/keyboard.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/main_form.hpp"

namespace rv {

namespace {

int CentreY2(const Element& e) { return 2 * e.top + e.height; }  // twice the centre, to stay in whole twips

}  // namespace

std::vector<int> ReadingOrder(const Form& form, std::vector<int> elements) {
    const auto& el = form.elements;
    std::stable_sort(elements.begin(), elements.end(), [&](int a, int b) {
        if (el[a].top != el[b].top) return el[a].top < el[b].top;
        return el[a].left < el[b].left;
    });
    // Rows: each row is anchored on its topmost element; an element joins the
    // row while its centre is close enough to the anchor's.
    std::vector<std::vector<int>> rows;
    for (int i : elements) {
        if (!rows.empty()) {
            const Element& anchor = el[rows.back().front()];
            const int limit = std::min(anchor.height, el[i].height);  // half of it, doubled
            if (std::abs(CentreY2(el[i]) - CentreY2(anchor)) < limit) {
                rows.back().push_back(i);
                continue;
            }
        }
        rows.push_back({i});
    }
    std::vector<int> out;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return el[a].left < el[b].left; });
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<int> TabStops(const Form& form) {
    std::vector<int> stops;
    for (int i = 0; i < static_cast<int>(form.elements.size()); ++i)
        if (form.elements[i].tabStop) stops.push_back(i);
    return ReadingOrder(form, std::move(stops));
}

bool KeyboardReachable(const Form& form, int element) {
    return Reachable(form, element);
}

std::vector<int> PointerTargets(const Form& form) {
    std::vector<int> pictures, slots;
    for (int i = 0; i < static_cast<int>(form.elements.size()); ++i) {
        const Element& e = form.elements[i];
        if (!e.hand || !KeyboardReachable(form, i)) continue;
        (e.kind == Kind::Label ? slots : pictures).push_back(i);
    }
    std::vector<int> out = ReadingOrder(form, std::move(pictures));
    // What Rocco carries comes after the scene, top slot first.
    std::stable_sort(slots.begin(), slots.end(),
                     [&](int a, int b) { return form.elements[a].top < form.elements[b].top; });
    out.insert(out.end(), slots.begin(), slots.end());
    return out;
}

std::optional<int> StepTarget(const Form& form, std::optional<int> current, int step) {
    const std::vector<int> targets = PointerTargets(form);
    if (targets.empty()) return std::nullopt;
    const int n = static_cast<int>(targets.size());
    const auto at = current ? std::find(targets.begin(), targets.end(), *current) : targets.end();
    if (at == targets.end()) return step >= 0 ? targets.front() : targets.back();
    const int i = static_cast<int>(at - targets.begin());
    return targets[((i + step) % n + n) % n];
}

int VerbKeyElement(const Form& form, int digit) {
    if (form.id != FormId::MainForm) return -1;
    // The verb buttons stand left to right in the order of their table.
    if (digit < 1 || digit > static_cast<int>(std::size(kVerbButtons))) return -1;
    return kVerbButtons[digit - 1].button;
}

}  // namespace rv

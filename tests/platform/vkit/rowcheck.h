// Reads a dialog's controls from the kit's state dump and checks that every text field stands level with its
// label. Fields and labels are paired by the command list's placement: a field placed right of a label belongs
// to that label; a column of fields whose first one is placed right of a frame (against the frame's own upper
// neighbour), each next one below the one before, belongs row by row to the labels inside that frame.
// A frame's caption that repeats the text of a label inside it counts as a fault as well.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rowcheck {

struct Control {
    int kind = 0, id = 0, x = 0, y = 0, w = 0, h = 0, hidden = 0, in = 0, right = 0, below = 0;
    bool captionShown = false;
    std::string text;
    int Centre() const { return 2 * y + h; }  // twice the centre, to stay in whole pixels
};

struct Result {
    int pairs = 0;  // field-label pairs checked
    std::vector<std::string> faults;
};

inline std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The controls of the dialog titled title (the first one in the dump).
inline std::vector<Control> Controls(const std::string& dump, const std::string& title) {
    std::vector<Control> out;
    std::istringstream in(dump);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("dialog title=", 0) == 0) {
            if (inside) break;
            inside = line.rfind("dialog title=\"" + title + "\"", 0) == 0;
            continue;
        }
        if (!inside) continue;
        if (line.rfind("  control ", 0) != 0) break;
        Control c;
        std::sscanf(line.c_str(), "  control kind=%d id=%d", &c.kind, &c.id);
        std::sscanf(line.c_str() + line.find("geom="), "geom=%d %d %d %d", &c.x, &c.y, &c.w, &c.h);
        std::sscanf(line.c_str() + line.find("hidden="), "hidden=%d", &c.hidden);
        std::sscanf(line.c_str() + line.find(" in="), " in=%d right=%d below=%d", &c.in, &c.right, &c.below);
        const size_t cap = line.find(" caption=");
        if (cap != std::string::npos) {
            int cx = 0, cy = 0, cw = 0, chh = 0;
            std::sscanf(line.c_str() + cap, " caption=%d %d %d %d", &cx, &cy, &cw, &chh);
            c.captionShown = cw > 0 && chh > 0;
        }
        const size_t t = line.find(" text=\"");
        if (t != std::string::npos) c.text = line.substr(t + 7, line.size() - t - 8);
        out.push_back(c);
    }
    return out;
}

inline Result Check(const std::string& dump, const std::string& title) {
    enum { kFrame = 1, kLabel = 2, kTextIn = 9 };
    Result r;
    const std::vector<Control> all = Controls(dump, title);
    std::map<int, const Control*> byId;
    for (const Control& c : all) byId.emplace(c.id, &c);
    auto level = [&](const Control& field, const Control& label) {
        ++r.pairs;
        if (std::abs(field.Centre() - label.Centre()) > 2)
            r.faults.push_back(title + ": field " + std::to_string(field.id) + " (y " + std::to_string(field.y) +
                               ", h " + std::to_string(field.h) + ") beside label " + std::to_string(label.id) +
                               " \"" + label.text + "\" (y " + std::to_string(label.y) + ", h " +
                               std::to_string(label.h) + ")");
    };
    // Row of a field in a column beside a frame: 0 for the first, -1 when it is not in such a column.
    auto rowOf = [&](const Control& field, const Control& frame, auto& self) -> int {
        if (field.below == frame.below) return 0;
        auto up = byId.find(field.below);
        if (up == byId.end() || up->second->kind != kTextIn || up->second->right != frame.id) return -1;
        const int above = self(*up->second, frame, self);
        return above < 0 ? -1 : above + 1;
    };
    for (const Control& f : all) {
        if (f.kind != kTextIn || f.hidden) continue;
        auto ref = byId.find(f.right);
        if (ref == byId.end()) continue;
        const Control& beside = *ref->second;
        if (beside.kind == kLabel && !beside.hidden) {
            level(f, beside);
        } else if (beside.kind == kFrame) {
            std::vector<const Control*> labels;
            for (const Control& c : all)
                if (c.in == beside.id && c.kind == kLabel && !c.hidden) labels.push_back(&c);
            std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->y < b->y; });
            const int row = rowOf(f, beside, rowOf);
            if (row < 0 || row >= static_cast<int>(labels.size())) {
                r.faults.push_back(title + ": field " + std::to_string(f.id) + " has no label row in frame " +
                                   std::to_string(beside.id));
                continue;
            }
            level(f, *labels[row]);
        }
    }
    for (const Control& fr : all) {
        if (fr.kind != kFrame || !fr.captionShown) continue;
        for (const Control& c : all)
            if (c.in == fr.id && c.kind == kLabel && !c.hidden && Trim(c.text) == Trim(fr.text))
                r.faults.push_back(title + ": \"" + Trim(fr.text) + "\" stands twice (frame " +
                                   std::to_string(fr.id) + " and label " + std::to_string(c.id) + ")");
    }
    return r;
}

}  // namespace rowcheck

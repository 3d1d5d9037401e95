/*
 * Checks how the input switchboard hands control from one mode to the next and where injected
 * pointer events end up. Recording modes and a subscription to the mode change write lines into
 * one shared journal, so comparing a single list verifies both the calls and their order across
 * modes. Switchboard builds the manager with a recording default mode and empties the journal,
 * after which each table case acts on a fresh one. Two further tests look at the identity of the
 * default mode and at a manager to which no default was given.
 */
#include "input/modes/InputManager.h"

#include "platform/core/Event.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using Journal = std::vector<std::string>;

std::string CellText(std::optional<Cell> cell) {
    return cell ? std::to_string(cell->X()) + "," + std::to_string(cell->Y()) : "none";
}

// Notes every call the switchboard makes, and may start another mode from its commit.
class RecordingMode : public InputMode, public IStartPositionInputMode {
public:
    RecordingMode(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}
    void Start() override { Note("start"); }
    void CommitInternal() override {
        Note("commit");
        // An empty std::function throws when called, so a mode without a hook must skip it.
        if (OnCommit) {
            OnCommit();
        }
    }
    void CancelInternal() override { Note("cancel"); }
    void SetDown(bool down, Cell cell, bool scrolling, bool hit) override {
        Note(std::string(down ? "down " : "up ") + CellText(cell) + (scrolling ? " scrolling" : "") +
             (hit ? " hit" : ""));
    }
    void OnClicked(Cell cell) override { Note("click " + CellText(cell)); }
    bool IsHotZone(Cell cell) override { return cell.X() == 7; }
    bool ShouldScrollAtBorder() const override { return false; }
    void StartPosition(std::optional<Cell> cell) override { Note("position " + CellText(cell)); }
    std::function<void()> OnCommit;

protected:
    void OnCurrentCellSet(std::optional<Cell> cell, bool changed) override {
        // The flag tells a new cell from a repeated one; a freshly started mode gets it even for
        // an empty cell, hence "cell none changed" in the expected lists.
        Note("cell " + CellText(cell) + (changed ? " changed" : ""));
    }

private:
    void Note(const std::string& what) { _journal.push_back(_name + " " + what); }
    std::string _name;
    Journal& _journal;
};

struct Switchboard {
    // Declared before the modes and the subscription, which write to it, so it outlives them on
    // destruction.
    Journal journal;
    InputManager input;
    RecordingMode pointer{"P", journal};
    RecordingMode a{"A", journal};
    RecordingMode b{"B", journal};
    platform::Subscription changes =
        input.OnInputModeChanged().Subscribe([this](IInputMode* old, IInputMode* now) {
            journal.push_back("changed " + Name(old) + " -> " + Name(now));
        });

    Switchboard() {
        // This cell differs from those the cases inject, so "position 9,9" can come only from here
        // and not from the last injected cell.
        input.PointerCell = [] { return Cell::GetCell(9, 9); };
        // As the park pointer component does when it starts.
        input.SetDefaultInputMode(pointer);
        // Ending the current mode makes the manager start the default, so each case begins with P
        // running; the lines of that start are then dropped.
        input.StopInputMode(InputModeStop::Cancel);
        journal.clear();
    }
    std::string Name(IInputMode* mode) const {
        return mode == nullptr    ? "null"
               : mode == &pointer ? "P"
               : mode == &a       ? "A"
               : mode == &b       ? "B"
                                  : "other";
    }
};

TEST(InputManager, EventSequences) {
    struct Case {
        const char* name;
        std::function<void(Switchboard&)> act;
        Journal expected;
    };
    const Case cases[] = {
        {"start while a mode runs cancels it first",
         [](Switchboard& s) { s.input.StartInputMode(s.a); },
         {"P cancel", "A cell none changed", "A start", "A position 9,9", "changed P -> A"}},
        {"commit restarts the default with a null old mode",
         [](Switchboard& s) {
             s.input.StartInputMode(s.a);
             s.journal.clear();
             s.input.StopInputMode(InputModeStop::Commit);
         },
         {"A commit", "P cell none changed", "P start", "P position 9,9", "changed null -> P"}},
        {"cancel calls only the cancel",
         [](Switchboard& s) {
             s.input.StartInputMode(s.a);
             s.journal.clear();
             s.input.StopInputMode(InputModeStop::Cancel);
         },
         {"A cancel", "P cell none changed", "P start", "P position 9,9", "changed null -> P"}},
        {"a commit that starts the next mode keeps it",
         [](Switchboard& s) {
             // B starts while A is still inside its commit. At that moment no mode is current, so
             // the change reports null as the old one, and the default must not be started on top
             // of B afterwards.
             s.a.OnCommit = [&s] { s.input.StartInputMode(s.b); };
             s.input.StartInputMode(s.a);
             s.journal.clear();
             s.input.StopInputMode(InputModeStop::Commit);
         },
         {"A commit", "B cell none changed", "B start", "B position 9,9", "changed null -> B"}},
        {"a stop while no mode is current does nothing",
         [](Switchboard& s) {
             // The nested stop finds no current mode, so A gets no cancel after its commit and the
             // default starts once, not twice.
             s.a.OnCommit = [&s] { s.input.StopInputMode(InputModeStop::Cancel); };
             s.input.StartInputMode(s.a);
             s.journal.clear();
             s.input.StopInputMode(InputModeStop::Commit);
         },
         {"A commit", "P cell none changed", "P start", "P position 9,9", "changed null -> P"}},
        {"starting the current mode again cancels and restarts it",
         [](Switchboard& s) {
             s.input.StartInputMode(s.a);
             s.journal.clear();
             s.input.StartInputMode(s.a);
         },
         {"A cancel", "A cell none changed", "A start", "A position 9,9", "changed A -> A"}},
        {"an injected cell reaches the mode and the next one",
         [](Switchboard& s) {
             s.input.InjectCurrentCell(Cell::GetCell(1, 2));
             // The same cell again still reaches the mode, but without the changed flag. The last
             // cell, (1, 3), is then handed to A as it starts.
             s.input.InjectCurrentCell(Cell::GetCell(1, 2));
             s.input.InjectCurrentCell(Cell::GetCell(1, 3));
             s.input.StartInputMode(s.a);
         },
         {"P cell 1,2 changed", "P cell 1,2", "P cell 1,3 changed", "P cancel", "A cell 1,3 changed",
          "A start", "A position 9,9", "changed P -> A"}},
        {"pointer calls go to the current mode",
         [](Switchboard& s) {
             // The second argument arrives as hit for a press and as scrolling for a release. The
             // double click leaves no line, not even a second click.
             s.input.InjectDown(Cell::GetCell(1, 1), true);
             s.input.InjectUp(Cell::GetCell(2, 2), true);
             s.input.InjectClicked(Cell::GetCell(3, 3));
             s.input.InjectDoubleClick(Cell::GetCell(3, 3));
         },
         {"P down 1,1 hit", "P up 2,2 scrolling", "P click 3,3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Switchboard s;
        c.act(s);
        EXPECT_EQ(s.journal, c.expected);
    }
}

TEST(InputManager, DefaultIdentityAndHotZones) {
    Switchboard s;
    EXPECT_TRUE(s.input.IsDefaultInputMode());
    EXPECT_FALSE(s.input.Handles(Cell::GetCell(1, 1)));
    EXPECT_TRUE(s.input.Handles(Cell::GetCell(7, 1)));
    Journal other;
    RecordingMode secondPointer("Q", other);
    s.input.StartInputMode(secondPointer);
    EXPECT_FALSE(s.input.IsDefaultInputMode())
        << "another instance of the default's class is not the default";
    EXPECT_EQ(s.input.GetCurrentInputMode(), &secondPointer);
}

TEST(InputManager, PlaceholderDefaultAtConstruction) {
    InputManager input;
    ASSERT_NE(input.GetCurrentInputMode(), nullptr);
    EXPECT_TRUE(input.IsDefaultInputMode());
    EXPECT_FALSE(input.Handles(Cell::GetCell(7, 7)));
    int changes = 0;
    auto token = input.OnInputModeChanged().Subscribe([&](IInputMode*, IInputMode*) { ++changes; });
    // The placeholder is both the mode that ends and the default that starts again, yet the
    // listeners hear one change, not two. No PointerCell is set here, so a start must cope without
    // one.
    input.StopInputMode(InputModeStop::Commit);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(input.IsDefaultInputMode());
}

} // namespace
} // namespace mirelon::input

// TSizerData: the proportional layout of a window. It records the window's outer size when
// attached and, for each registered control, four factors and the control's bounds at
// registration. Apply sets every registered control afresh from those bounds and the change of
// the window's width and height since attaching:
//   width  = OrigWidth  + T(width change  * WidthFactor)     T truncates toward zero
//   height = OrigHeight + T(height change * HeightFactor)
//   left   = OrigLeft   + T(width change  * LeftFactor)
//   top    = OrigTop    + T(height change * TopFactor)
// as four separate changes in that order (a control aligned in its parent keeps only what its
// alignment lets through). The result depends only on the window's current size.
// Room for MaxEntries controls; Add past that throws std::length_error and registers nothing.
// Usage:
//   Sizer = std::make_unique<TSizerData>();
//   Sizer->Attach(MainForm);                      // the variable that holds the window
//   Sizer->Add(SearchField, 0, 0, 0.5, 0);
//   Sizer->Apply();                               // on every change of the window's size
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace qel::ui {
class TControl;
class TForm;
} // namespace qel::ui

namespace qel::app {

class TSizerData
{
public:
    static constexpr int MaxEntries = 100;

    // One slot of SizedControls: slot 0 reads the window through the variable that holds it;
    // slots 1 to Count hold the registered controls (not owned).
    struct Slot
    {
        std::function<ui::TForm*()> form;
        ui::TControl* control = nullptr;
    };

    // Remembers where the window is held, takes its current outer size as the base and
    // empties the table.
    template <class F> void Attach(F* const& form)
    {
        attachReader([&form]() -> ui::TForm* { return form; });
    }
    // Registers control with its four factors and its current bounds.
    void Add(ui::TControl* control, double leftFactor, double topFactor, double widthFactor, double heightFactor);
    // Sets every registered control from its registered bounds and the window's size change.
    void Apply();

    // The new value of one bound: the registered one plus the truncated share of the change.
    static std::int32_t Scaled(std::int32_t original, std::int32_t change, double factor);

    std::int32_t Count = 0;
    std::int32_t BaseHeight = 0;
    std::int32_t BaseWidth = 0;
    // Index 0 is the window; the per-entry arrays below are indexed 1 to MaxEntries (their
    // index 0 is unused), so an entry has the same index everywhere.
    std::array<Slot, MaxEntries + 1> SizedControls {};
    std::array<double, MaxEntries + 1> LeftFactor {};
    std::array<double, MaxEntries + 1> TopFactor {};
    std::array<double, MaxEntries + 1> WidthFactor {};
    std::array<double, MaxEntries + 1> HeightFactor {};
    std::array<std::int32_t, MaxEntries + 1> OrigTop {};
    std::array<std::int32_t, MaxEntries + 1> OrigLeft {};
    std::array<std::int32_t, MaxEntries + 1> OrigHeight {};
    std::array<std::int32_t, MaxEntries + 1> OrigWidth {};

private:
    void attachReader(std::function<ui::TForm*()> reader);
};

} // namespace qel::app

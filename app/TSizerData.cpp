// TSizerData: registration of controls and the proportional layout on resize.
#include "app/TSizerData.h"

#include "platform/ui/TControl.h"
#include "platform/ui/TForm.h"

#include <stdexcept>
#include <string>

namespace qel::app {

// Keeps controls in proportion to their window by recalculating their bounds from the growth or
// shrinkage since a base size was taken. attachReader has to come first: it stores the window's
// reader in slot 0, takes the base size and sets Count to 0, so controls added before it drop out
// of the layout. Apply asks the reader for the window again on each call and starts from the
// bounds stored by Add, so truncation errors do not build up over repeated resizes.
void TSizerData::attachReader(std::function<ui::TForm*()> reader)
{
    SizedControls[0].form = std::move(reader);
    ui::TForm* form = SizedControls[0].form();
    BaseHeight = form ? form->Height() : 0;
    BaseWidth = form ? form->Width() : 0;
    Count = 0;
}

void TSizerData::Add(ui::TControl* control,
                     double leftFactor,
                     double topFactor,
                     double widthFactor,
                     double heightFactor)
{
    // The check precedes every change to the table. At Count 99 the new entry goes to index 100,
    // the last element of the arrays; at 100 the call throws.
    if (Count >= MaxEntries) {
        throw std::length_error("The proportional layout holds at most " + std::to_string(MaxEntries) + " controls; '"
                                + (control ? control->Name() : std::string()) + "' was not added");
    }
    ++Count;
    SizedControls[Count].control = control;
    LeftFactor[Count] = leftFactor;
    TopFactor[Count] = topFactor;
    WidthFactor[Count] = widthFactor;
    HeightFactor[Count] = heightFactor;
    OrigTop[Count] = control->Top();
    OrigLeft[Count] = control->Left();
    OrigHeight[Count] = control->Height();
    OrigWidth[Count] = control->Width();
}

std::int32_t TSizerData::Scaled(std::int32_t original, std::int32_t change, double factor)
{
    // The conversion to an integer truncates toward zero: 50.5 gives 50, -1.5 gives -1.
    return original + static_cast<std::int32_t>(static_cast<double>(change) * factor);
}

void TSizerData::Apply()
{
    // Calling an empty std::function throws, so an Apply before attaching is caught here and
    // changes nothing.
    ui::TForm* form = SizedControls[0].form ? SizedControls[0].form() : nullptr;
    if (!form) {
        return;
    }
    const std::int32_t widthChange = form->Width() - BaseWidth;
    const std::int32_t heightChange = form->Height() - BaseHeight;
    for (std::int32_t i = 1; i <= Count; ++i) {
        ui::TControl* control = SizedControls[i].control;
        // A control registered 200 wide with factor 0.5 gets 200 + 50 = 250 when the window has
        // grown by 101.
        const std::int32_t width = Scaled(OrigWidth[i], widthChange, WidthFactor[i]);
        const std::int32_t height = Scaled(OrigHeight[i], heightChange, HeightFactor[i]);
        const std::int32_t left = Scaled(OrigLeft[i], widthChange, LeftFactor[i]);
        const std::int32_t top = Scaled(OrigTop[i], heightChange, TopFactor[i]);
        control->SetWidth(width);
        control->SetHeight(height);
        control->SetLeft(left);
        control->SetTop(top);
    }
}

} // namespace qel::app

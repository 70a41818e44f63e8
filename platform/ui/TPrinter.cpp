// TPrinter: the one current printer.
#include "platform/ui/TPrinter.h"

namespace qel::ui {

TPrinter& Printer()
{
    static TPrinter printer;
    return printer;
}

} // namespace qel::ui

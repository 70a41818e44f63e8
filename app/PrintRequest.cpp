// PrintRequest: the installed print handler.
#include "app/PrintRequest.h"

#include <utility>

namespace qel::app {

namespace {
std::function<void()>& printHandler()
{
    // Built on the first call, so a handler can be installed at any point, even while other
    // statics are still being initialised.
    static std::function<void()> handler;
    return handler;
}
} // namespace

void setPrintHandler(std::function<void()> handler)
{
    // Passing an empty function removes the handler again.
    printHandler() = std::move(handler);
}

void PrintCurrent()
{
    if (printHandler()) {
        printHandler()();
    }
}

} // namespace qel::app

namespace qel::app {

namespace {
std::function<void()>& reportFormsCreator()
{
    static std::function<void()> creator;
    return creator;
}
} // namespace

void setReportFormsCreator(std::function<void()> creator)
{
    reportFormsCreator() = std::move(creator);
}

void CreateReportForms()
{
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (reportFormsCreator()) {
        reportFormsCreator()();
    }
}

} // namespace qel::app

// TNotifyEvent: an event handler that receives the object that raised the event (the button,
// the notebook, the edit, the dataset). Empty when the layout binds nothing.
#pragma once

#include <functional>

class QObject;

namespace qel::ui {

using TNotifyEvent = std::function<void(QObject* Sender)>;

} // namespace qel::ui

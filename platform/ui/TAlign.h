// TAlign: how a control docks inside its parent's client area.
#pragma once

namespace qel::ui {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

} // namespace qel::ui

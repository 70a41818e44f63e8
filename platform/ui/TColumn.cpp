// TColumn: a grid column's settings.
#include "platform/ui/TColumn.h"

#include "platform/ui/TDBGrid.h"

namespace qel::ui {

// Holds one grid column's settings; the setters store a value and then call the grid's
// columnChanged(), which applies width, alignment and visibility to the view by the column's
// index.
TColumn::TColumn(TDBGrid* grid, int index, std::string fieldName)
    : m_grid(grid)
    , m_index(index)
    , m_fieldName(std::move(fieldName))
{
}

void TColumn::SetTitle(const QString& title)
{
    m_title = title;
    m_grid->columnChanged(m_index);
}

void TColumn::SetWidth(int width)
{
    // A negative width is stored as 0.
    m_width = width < 0 ? 0 : width;
    m_grid->columnChanged(m_index);
}

void TColumn::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_grid->columnChanged(m_index);
}

void TColumn::SetVisible(bool visible)
{
    m_visible = visible;
    m_grid->columnChanged(m_index);
}

} // namespace qel::ui

/*
 * Test helpers that find a table row's action buttons as DataTable paints them and press them with
 * real mouse clicks in the viewport. paintedAction decides whether the named button is drawn
 * inline or only the menu button is. The PaintedAction it returns looks up its rectangle and
 * enabled state each time it is asked. openPaintedMenu clicks the menu button and picks out the
 * row menu that appeared.
 */
#include "support/painted_actions.h"

#include "kit/data_table.h"
#include <algorithm>

#include <QCoreApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

PaintedAction::PaintedAction(DataTable* table, int viewRow, QString name, QString toolTip)
    : m_table(table), m_row(viewRow), m_name(std::move(name)), m_toolTip(std::move(toolTip)) {}

bool PaintedAction::isEnabled() const {
    // A disabled view makes every button of the row count as disabled, whatever the action says.
    if (!m_table->view()->isEnabled()) {
        return false;
    }
    for (const DataTableAction& action : m_table->rowActions(m_row)) {
        if (action.name == m_name) {
            return action.enabled;
        }
    }
    // A name not among the row's actions, such as the menu button, counts as enabled.
    return true;
}

QRect PaintedAction::rect() const {
    // Pending layouts first: a table just filled or shown has not placed its cells yet.
    QCoreApplication::processEvents();
    QTableView* view = m_table->view();
    // The row is scrolled into view first, so the rectangle is one that can actually be clicked.
    view->scrollTo(view->model()->index(m_row, 0));
    return m_table->actionRect(m_row, m_name);
}

void PaintedAction::click() const {
    const QRect at = rect();
    // An empty rectangle means nothing is drawn there, so no click is sent.
    if (!at.isEmpty()) {
        QTest::mouseClick(m_table->view()->viewport(), Qt::LeftButton, {}, at.center());
    }
}

std::shared_ptr<PaintedAction> paintedAction(DataTable* table, int viewRow, const QString& name) {
    if (table == nullptr) {
        return nullptr;
    }
    const QList<DataTableAction> actions = table->rowActions(viewRow);
    if (actions.isEmpty()) {
        return nullptr;
    }
    QString toolTip = QStringLiteral("Mais acções");
    if (name != QStringLiteral("data-table-more")) {
        // Past the limit every action hides behind the menu button: with a limit of 2 and three
        // actions, no action is painted inline.
        if (actions.size() > table->inlineLimit()) {
            return nullptr; // behind the menu button
        }
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&name](const DataTableAction& a) { return a.name == name; });
        if (found == actions.end()) {
            return nullptr;
        }
        toolTip = found->toolTip;
    } else if (actions.size() <= table->inlineLimit()) {
        return nullptr;
    }
    return std::make_shared<PaintedAction>(table, viewRow, name, toolTip);
}

std::shared_ptr<PaintedAction> findPaintedAction(QWidget* scope, int viewRow,
                                                 const QString& name) {
    // The first table under `scope`, in findChildren order, that shows the button wins.
    for (DataTable* table : scope->findChildren<DataTable*>()) {
        if (std::shared_ptr<PaintedAction> found = paintedAction(table, viewRow, name)) {
            return found;
        }
    }
    return nullptr;
}

QMenu* openPaintedMenu(DataTable* table, int viewRow) {
    const std::shared_ptr<PaintedAction> more =
        paintedAction(table, viewRow, QStringLiteral("data-table-more"));
    if (!more) {
        return nullptr;
    }
    // Menus open before the click are remembered so an older row menu is never returned.
    const QList<QMenu*> before = table->findChildren<QMenu*>(QStringLiteral("data-table-row-menu"));
    more->click();
    for (QMenu* menu : table->findChildren<QMenu*>(QStringLiteral("data-table-row-menu"))) {
        if (!before.contains(menu)) {
            return menu;
        }
    }
    return nullptr;
}

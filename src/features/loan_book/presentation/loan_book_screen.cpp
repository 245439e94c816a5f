/*
 * Builds the pieces a loan book list screen is put together from: header buttons, a wrapping row
 * of metric tiles, a search field, a captioned field, a wrapping filter row and a centred data
 * table. The builders that create widgets here return them without a parent, except the table,
 * which is added to the given column. Icons that depend on the theme are set through followTheme,
 * so they are painted again with the active tokens on each theme change. Tiles are returned both
 * inside their host and appended to the caller's list, so the caller can set their values later.
 */
#include "features/loan_book/presentation/loan_book_screen.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/data_table.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/wrap_layout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* loanBookButton(const QString& text, const QString& name, const QString& kind) {
    return kitButton(text, name, kind);
}

QWidget* loanBookTiles(const QString& name, const QList<LoanBookTile>& specs,
                       QList<MetricTile*>& tiles) {
    auto* host = new QWidget();
    host->setObjectName(name);
    auto* flow = new WrapLayout(host, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const LoanBookTile& spec : specs) {
        // Every tile starts out showing "0" until its value is set.
        auto* tile = new MetricTile(spec.label, QStringLiteral("0"),
                                    fluentIcon(QLatin1String(spec.icon)), spec.color, 220);
        tile->setObjectName(QLatin1String(spec.name));
        flow->addWidget(tile);
        tiles.append(tile);
        // A tile without a colour of its own gets its icon painted in the theme's primary colour,
        // applied again on each theme change.
        if (!spec.color) {
            followTheme(tile, [tile] {
                if (auto* icon = tile->findChild<IconView*>()) {
                    icon->setColor(activeTokens().primary);
                }
            });
        }
    }
    return host;
}

QLineEdit* loanBookSearch(const QString& name, const QString& placeholder) {
    auto* field = new QLineEdit();
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->setFixedWidth(280);
    // The leading action starts with an empty icon, and followTheme fills it in the muted colour
    // on each theme change.
    QAction* icon = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    followTheme(field, [icon] {
        icon->setIcon(
            iconOf(fluentIcon(QStringLiteral("Search24Regular")), activeTokens().muted, 18));
    });
    return field;
}

QWidget* loanBookLabelled(const QString& label, QWidget* field) {
    auto* host = new QWidget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = kitLabel(label, 12, QFont::Medium, activeTokens().muted);
    // The caption's name is the field's name plus "-label", so the field should be named before
    // this is called.
    caption->setObjectName(field->objectName() + QStringLiteral("-label"));
    // The buddy and the accessible name tie the caption to the field for keyboard focus and
    // assistive tools.
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    field->setAccessibleName(label);
    return host;
}

QWidget* loanBookFilters(const QString& name, const QList<QWidget*>& controls) {
    auto* host = new QWidget();
    host->setObjectName(name);
    // Controls align to the bottom of each line, so captioned fields and plain buttons of
    // different heights line up along their lower edges.
    auto* flow = new WrapLayout(host, 12, 10, Qt::AlignLeft | Qt::AlignBottom);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) {
        flow->addWidget(control);
    }
    return host;
}

DataTable* addLoanBookTable(QVBoxLayout* column, QAbstractItemModel* model, const QString& name,
                            const QList<int>& widths, QSortFilterProxyModel* filter) {
    auto* table = new DataTable();
    table->setObjectName(name);
    table->setModel(model, filter);
    table->setMaximumWidth(1100);
    table->setRowHeight(54);
    table->setVisibleRowLimit(12);
    table->setColumnWidths(widths);
    table->setCellInset(7);
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    // The stretch factors, 1 on each side and 100 for the table, keep the table centred once it
    // reaches its 1100 maximum width.
    centred->addWidget(table, 100);
    centred->addStretch(1);
    column->addLayout(centred);
    return table;
}

/*
 * Builds list screens from spec structs. Free functions create a tile flow, a search field, a
 * labelled field, a wrapping filter row and a data table. ListScreenFrame stacks these in a
 * zero-margin column on the screen widget; each add method targets the given layout or, when none
 * is given, that column. addSearchRow stores the search field and addTable the table.
 * searchFilters uses the stored field, so it needs addSearchRow first. tableStateOf turns a
 * controller's loading and error state into table state.
 */
#include "kit/list_screen_frame.h"

#include "data/application/resource_controller.h"
#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "kit/folded_filter_proxy.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "kit/metric_tile.h"
#include "kit/page_title_row.h"
#include "kit/wrap_layout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

DataTableState tableStateOf(const ResourceController& controller, const ListStateTexts& texts) {
    DataTableState state;
    // Loading shows only when there is nothing to show yet, so a reload over existing rows keeps
    // the rows visible.
    state.loading = controller.loading() && controller.isEmpty();
    state.spinner = texts.spinner;
    state.loadingText = texts.loading;
    state.emptyText = texts.empty;
    // A failure appears in the table only when the texts ask for it. The texts' own failure
    // message wins over the controller's error.
    if (controller.error() && texts.failureInTable) {
        state.failure = texts.failure.value_or(*controller.error());
    }
    return state;
}

QWidget* listTiles(const QString& name, const QList<ListTile>& specs, QList<MetricTile*>& tiles) {
    auto* host = new QWidget();
    host->setObjectName(name);
    auto* flow = new WrapLayout(host, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ListTile& spec : specs) {
        std::optional<IconGlyph> icon;
        if (spec.icon != nullptr) {
            icon = fluentIcon(QLatin1String(spec.icon));
        }
        // Every tile starts at "0". Tiles are appended to the caller's list, in spec order, so
        // their values can be set later.
        auto* tile = new MetricTile(spec.label, QStringLiteral("0"), icon, spec.color, 220);
        tile->setObjectName(QLatin1String(spec.name));
        flow->addWidget(tile);
        tiles.append(tile);
        // A tile with an icon but no explicit colour recolours its icon view to the theme's
        // primary on theme changes.
        if (icon && !spec.color) {
            followTheme(tile, [tile] {
                if (auto* view = tile->findChild<IconView*>()) {
                    view->setColor(activeTokens().primary);
                }
            });
        }
    }
    return host;
}

QLineEdit* listSearchField(const QString& name, const QString& placeholder, int width) {
    auto* field = new QLineEdit();
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    // A width of zero or less leaves the field free to resize.
    if (width > 0) {
        field->setFixedWidth(width);
    }
    // The action starts with an empty icon, which the theme callback sets in the muted colour.
    QAction* icon = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    followTheme(field, [icon] {
        icon->setIcon(
            iconOf(fluentIcon(QStringLiteral("Search24Regular")), activeTokens().muted, 18));
    });
    return field;
}

QWidget* labelledField(const QString& label, QWidget* field) {
    auto* host = new QWidget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = kitLabel(label, 12, QFont::Medium, activeTokens().muted);
    // The caption name derives from the field's: "client-search" gives "client-search-label".
    caption->setObjectName(field->objectName() + QStringLiteral("-label"));
    // As buddy, the field receives focus through the caption's mnemonic.
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    // The caption replaces the placeholder as the field's accessible name.
    field->setAccessibleName(label);
    return host;
}

QWidget* filterFlow(const QString& name, const QList<QWidget*>& controls,
                    Qt::Alignment alignment) {
    auto* host = new QWidget();
    host->setObjectName(name);
    auto* flow = new WrapLayout(host, 12, 10, alignment);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) {
        flow->addWidget(control);
    }
    return host;
}

DataTable* listTable(QAbstractItemModel* model, const ListTable& spec,
                     QSortFilterProxyModel* filter) {
    auto* table = new DataTable();
    table->setObjectName(spec.name);
    table->setModel(model, filter);
    if (spec.framed) {
        // Without a framed value, the table keeps its own default.
        table->setFramed(*spec.framed);
    }
    if (spec.maxWidth > 0) {
        table->setMaximumWidth(spec.maxWidth);
    }
    table->setRowHeight(spec.rowHeight);
    table->setVisibleRowLimit(spec.visibleRows);
    if (!spec.widths.isEmpty()) {
        table->setColumnWidths(spec.widths);
    }
    table->setCellInset(spec.cellInset);
    return table;
}

ListScreenFrame::ListScreenFrame(QWidget* screen, int spacing)
    : m_column(new QVBoxLayout(screen)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
}

PageTitleRow* ListScreenFrame::addHeader(IconGlyph icon, const QString& title,
                                         const QString& subtitle, std::optional<QColor> color,
                                         const QList<QWidget*>& actions) {
    // No actions give a null action, one is used as is, and several go into a row widget.
    QWidget* action = actions.size() == 1 ? actions.first() : nullptr;
    if (actions.size() > 1) {
        action = new QWidget();
        auto* row = new QHBoxLayout(action);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        for (QWidget* button : actions) {
            row->addWidget(button);
        }
    }
    auto* header = new PageTitleRow(icon, title, subtitle, color, action);
    m_column->addWidget(header);
    return header;
}

QList<MetricTile*> ListScreenFrame::addTiles(const QString& name, const QList<ListTile>& specs,
                                             QVBoxLayout* into) {
    QList<MetricTile*> tiles;
    (into ? into : m_column)->addWidget(listTiles(name, specs, tiles));
    return tiles;
}

QLineEdit* ListScreenFrame::addSearchRow(const ListSearch& search, QVBoxLayout* into) {
    m_search = listSearchField(search.name, search.placeholder, search.width);
    // With no caption the bare field is used, otherwise the captioned column.
    QList<QWidget*> controls{search.caption.isEmpty() ? static_cast<QWidget*>(m_search)
                                                      : labelledField(search.caption, m_search)};
    // The filter controls share the wrapping row after the search control.
    controls.append(search.filters);
    (into ? into : m_column)->addWidget(filterFlow(search.rowName, controls, search.alignment));
    return m_search;
}

DataTable* ListScreenFrame::addTable(QAbstractItemModel* model, const ListTable& spec,
                                     QSortFilterProxyModel* filter, QVBoxLayout* into) {
    m_table = listTable(model, spec, filter);
    QVBoxLayout* column = into ? into : m_column;
    // Two stretches of 1 around a table of stretch 100 let the table take almost all the width up
    // to maxWidth; the stretches then take the rest, which centres it.
    if (spec.maxWidth > 0) {
        auto* centred = new QHBoxLayout();
        centred->addStretch(1);
        centred->addWidget(m_table, 100);
        centred->addStretch(1);
        column->addLayout(centred);
    } else {
        column->addWidget(m_table);
    }
    return m_table;
}

void ListScreenFrame::searchFilters(FoldedFilterProxy* filter) {
    // The query is trimmed. Using the filter as context ends the connection when the filter is
    // destroyed.
    QObject::connect(m_search, &QLineEdit::textChanged, filter,
                     [filter](const QString& text) { filter->setQuery(text.trimmed()); });
}

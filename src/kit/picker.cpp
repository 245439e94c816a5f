/*
 * Lets the user choose one record of a resource in a modal dialog. The constructor builds a fixed
 * 500 by 400 body: for paged resources a search row and a sort row, then a progress bar, an error
 * line, the list and the paging buttons. It then starts the first load. load fetches one page
 * through RecordLookup with the current search, sort key, direction and offset, and drops results
 * from a load a newer one has replaced. render rebuilds the list and every control's state from
 * m_rows, m_loading and m_error. choose stores a record and accepts; showPicker awaits the dialog
 * and returns that record.
 */
#include "kit/picker.h"

#include "theme/app_theme.h"
#include "data/application/failure_message.h"
#include "data/application/record_lookup.h"
#include "core/domain/record_code.h"
#include "kit/app_dropdown.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/record_form.h"
#include "kit/thin_progress.h"
#include "kit/titled_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows asked for per page; a full page of 50 is what enables "Seguinte".
constexpr int kPageSize = 50;
// Item data role that holds the record's code line, drawn under its label.
constexpr int kSubtitleRole = Qt::UserRole + 1;

QString emptyText() {
    return QStringLiteral("Nenhum registo encontrado.");
}

// A row: the record's label and, when it has one, its code line under it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool twoLines = !index.data(kSubtitleRole).toString().isEmpty();
        // 54 pixels for a row with a code line, 42 for one without.
        return {option.rect.width(), twoLines ? 54 : 42};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = activeTokens();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option.rect).adjusted(2, 1, -2, -1);
        // Disabled rows (the empty text, and every row during a load) get no highlight and are
        // drawn with muted ink at weight 400.
        const bool selectable = (index.flags() & Qt::ItemIsEnabled) != 0;
        // The pointer's row, and the keyboard's while the list has the focus.
        if (selectable && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))) {
            painter->fillPath(FluentTokens::shape(box, 10), t.fill);
        }
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(kSubtitleRole).toString();
        const QRect text = option.rect.adjusted(14, 0, -14, 0);
        QFont titleFont = brandFont(t.fontFamily, 14, selectable ? 500 : 400);
        painter->setFont(titleFont);
        painter->setPen(selectable ? t.ink : t.muted);
        const QFontMetrics titleMetrics(titleFont);
        if (subtitle.isEmpty()) {
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                              titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
        } else {
            const QFont subFont = brandFont(t.fontFamily, 12, 400);
            const QFontMetrics subMetrics(subFont);
            const int top =
                text.top() + (text.height() - titleMetrics.height() - subMetrics.height() - 2) / 2;
            painter->drawText(QRect(text.left(), top, text.width(), titleMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
            painter->setFont(subFont);
            painter->setPen(t.muted);
            painter->drawText(QRect(text.left(), top + titleMetrics.height() + 2, text.width(),
                                    subMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              subMetrics.elidedText(subtitle, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }
};

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so none of these buttons becomes the dialog's default button for the
    // Return key.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

const QList<std::pair<QString, QString>>& Picker::sortChoices() {
    // Each pair is the sort key passed to the lookup and the caption shown in the dropdown; the
    // first is selected at the start.
    static const QList<std::pair<QString, QString>> choices = {
        {QStringLiteral("created_at"), QStringLiteral("Data")},
        {QStringLiteral("name"), QStringLiteral("Nome")},
        {QStringLiteral("status"), QStringLiteral("Estado")},
        {QStringLiteral("amount_cents"), QStringLiteral("Montante")},
        {QStringLiteral("balance_cents"), QStringLiteral("Saldo")},
    };
    return choices;
}

Picker::Picker(const DialogContext& context, Repository& repository, QString resource,
               QString title)
    : KitDialog(context, true), m_repository(&repository), m_resource(std::move(resource)) {
    setObjectName(QStringLiteral("record-picker"));
    const ThemeTokens& t = activeTokens();
    const TitledPanel frame = titledPanel(this, title, QStringLiteral("picker-title"),
                                          QMargins(24, 22, 24, 18), DialogTitleSize::chooser);
    DialogPanel* panel = frame.panel;
    QVBoxLayout* column = frame.column;
    column->addSpacing(14);

    auto* body = new QWidget(panel);
    // A fixed size, so the dialog does not change size as rows, the progress bar or the error line
    // come and go.
    body->setFixedSize(500, 400);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // Only paged resources get the search, sort and paging controls; the one unpaged resource gets
    // the bare list.
    if (paged()) {
        auto* searchRow = new QHBoxLayout();
        searchRow->setSpacing(8);
        m_search = new QLineEdit(body);
        m_search->setObjectName(QStringLiteral("picker-search"));
        m_search->setPlaceholderText(QStringLiteral("Pesquisar"));
        m_search->setClearButtonEnabled(true);
        searchRow->addWidget(m_search, 1);
        auto* searchButton = new QToolButton(body);
        searchButton->setObjectName(QStringLiteral("picker-search-button"));
        searchButton->setToolTip(QStringLiteral("Pesquisar"));
        searchButton->setIcon(iconOf(fluentIcon(QStringLiteral("Search24Regular")), t.ink2, 20));
        searchButton->setIconSize(QSize(20, 20));
        searchButton->setCursor(Qt::PointingHandCursor);
        searchRow->addWidget(searchButton);
        content->addLayout(searchRow);
        content->addSpacing(10);
        // Return or the search button starts again from the first page through reload.
        connect(m_search, &QLineEdit::returnPressed, this, [this] { reload(); });
        // Watched for the Down key, which moves into the list (see eventFilter).
        m_search->installEventFilter(this);
        connect(searchButton, &QToolButton::clicked, this, [this] { reload(); });

        auto* sortRow = new QHBoxLayout();
        sortRow->setSpacing(8);
        m_sortBox = new AppDropdownBox(body);
        m_sortBox->setObjectName(QStringLiteral("picker-sort"));
        m_sortBox->setToolTip(QStringLiteral("Ordenar por"));
        m_sortBox->setPlaceholderText(QStringLiteral("Ordenar por"));
        for (const auto& [key, caption] : sortChoices()) {
            m_sortBox->addItem(caption, key);
        }
        m_sortBox->setCurrentIndex(0);
        sortRow->addWidget(kitLabel(QStringLiteral("Ordenar por"), 13, 500,
                                    t.scheme.onSurfaceVariant, Qt::AlignLeft | Qt::AlignVCenter,
                                    std::nullopt, body));
        sortRow->addWidget(m_sortBox, 1);
        m_directionButton = new QToolButton(body);
        m_directionButton->setObjectName(QStringLiteral("picker-direction"));
        m_directionButton->setIconSize(QSize(20, 20));
        m_directionButton->setCursor(Qt::PointingHandCursor);
        sortRow->addWidget(m_directionButton);
        content->addLayout(sortRow);
        // activated is emitted only for the user's choice, so render's setCurrentIndex does not
        // start another load.
        connect(m_sortBox, &QComboBox::activated, this, [this](int index) {
            m_sort = m_sortBox->itemData(index).toString();
            reload();
        });
        connect(m_directionButton, &QToolButton::clicked, this, [this] {
            // Toggles between the two directions; any value other than "desc" becomes "desc".
            m_direction = m_direction == QLatin1String("desc") ? QStringLiteral("asc")
                                                               : QStringLiteral("desc");
            reload();
        });
    }
    content->addSpacing(12);
    m_progress = thinProgressBar(QStringLiteral("picker-progress"), body);
    // Shown from the start, because the constructor's load begins at once.
    m_progress->show();
    content->addWidget(m_progress);
    m_errorLabel = kitLabel(QString(), 13, 500, t.scheme.error, Qt::AlignLeft | Qt::AlignVCenter,
                            std::nullopt, body);
    m_errorLabel->setObjectName(QStringLiteral("picker-error"));
    content->addWidget(m_errorLabel);
    content->addSpacing(6);

    m_list = new QListWidget(body);
    m_list->setObjectName(QStringLiteral("picker-list"));
    m_list->setItemDelegate(new RowDelegate(m_list));
    m_list->setMouseTracking(true);
    // No selection is kept: a row acts only through a click or an activation.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"));
    content->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(m_list->row(item)); });
    // Return (or Enter) on the keyboard's row chooses it, as a click does.
    connect(m_list, &QListWidget::activated, this,
            [this](const QModelIndex& index) { choose(index.row()); });

    if (paged()) {
        content->addSpacing(12);
        auto* paging = new EqualButtonGroup(WrapAlignment::spaceBetween, body);
        m_previous = button(QStringLiteral("Anterior"), QStringLiteral("picker-previous"), body);
        m_next = button(QStringLiteral("Seguinte"), QStringLiteral("picker-next"), body);
        paging->addButton(m_previous);
        paging->addButton(m_next);
        content->addWidget(paging);
        connect(m_previous, &QPushButton::clicked, this, [this] {
            // Both page buttons keep the search and sort and move the offset by one page, never
            // below 0; reload instead resets it.
            m_offset = std::max(0, m_offset - kPageSize);
            load();
        });
        connect(m_next, &QPushButton::clicked, this, [this] {
            m_offset += kPageSize;
            load();
        });
    }
    column->addWidget(body);
    column->addSpacing(14);
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    QPushButton* close = button(QStringLiteral("Fechar"), QStringLiteral("picker-close"), panel);
    close->setProperty("kind", "subtle");
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    actions->addWidget(close);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // The first load runs until its first suspension, and the dialog is shown while the lookup is
    // pending.
    load();
}

bool Picker::paged() const {
    // Every resource except "payment-accounts" is paged.
    return m_resource != QLatin1String("payment-accounts");
}

void Picker::reload() {
    // A new search or sort order starts again from the first page.
    m_offset = 0;
    load();
}

QCoro::Task<> Picker::load() {
    // Tells whether the dialog was destroyed while the lookup was awaited.
    QPointer<Picker> self(this);
    // Each load takes a new generation, and only the newest applies its results.
    const int generation = m_generation.next();
    m_loading = true;
    m_error.reset();
    // Renders at once, so the rows are shown disabled under the progress bar until the results
    // come.
    render();
    std::optional<QList<Json>> rows;
    std::optional<QString> failure;
    try {
        RecordLookup lookup(*m_repository);
        // Without a search field the query is empty.
        rows = co_await lookup.find(m_resource, m_search ? m_search->text() : QString(), m_sort,
                                    m_direction, m_offset);
    } catch (const std::exception& error) {
        failure = failureText(error);
    } catch (...) {
        failure = QStringLiteral("Erro desconhecido.");
    }
    // A destroyed dialog or a newer load drops these results.
    if (!self || !m_generation.current(generation)) {
        co_return;
    }
    if (rows) {
        m_rows = std::move(*rows);
    } else {
        // A failure leaves m_rows as they were, so the previous rows stay under the error line.
        m_error = failure;
    }
    m_loading = false;
    render();
}

void Picker::render() {
    const ThemeTokens& t = activeTokens();
    m_progress->setVisible(m_loading);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // Rebuilt from scratch at each render.
    m_list->clear();
    for (const Json& record : m_rows) {
        auto* item = new QListWidgetItem(resourceLabel(record), m_list);
        // The code line drawn under the label; an empty one makes the delegate draw a single line.
        item->setData(kSubtitleRole,
                      recordCode(record,
                                 {QStringLiteral("document"), QStringLiteral("code"),
                                  QStringLiteral("number"), QStringLiteral("currency")},
                                 QString()));
        if (m_loading) {
            // Rows shown during a load are disabled, and choose refuses them too.
            item->setFlags(Qt::NoItemFlags);
        }
    }
    // The empty text appears only once a load has finished with no rows, never while one runs.
    if (!m_loading && m_rows.isEmpty()) {
        auto* item = new QListWidgetItem(emptyText(), m_list);
        item->setFlags(Qt::NoItemFlags);
    }
    m_list->setCursor(m_loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (m_directionButton) {
        const bool descending = m_direction == QLatin1String("desc");
        m_directionButton->setToolTip(descending ? QStringLiteral("Mais recentes primeiro")
                                                 : QStringLiteral("Mais antigos primeiro"));
        m_directionButton->setIcon(
            iconOf(fluentIcon(descending ? QStringLiteral("ArrowSortDownLines24Regular")
                                         : QStringLiteral("ArrowSortUpLines24Regular")),
                   t.ink2, 20));
    }
    if (m_sortBox) {
        const int index = m_sortBox->findData(m_sort);
        // The dropdown follows m_sort and is set only when it differs.
        if (index != m_sortBox->currentIndex()) {
            m_sortBox->setCurrentIndex(index);
        }
    }
    if (m_previous) {
        m_previous->setEnabled(m_offset > 0 && !m_loading);
        // Enabled only after a full page; a last page of exactly 50 rows still enables it, and the
        // next load then shows the empty text.
        m_next->setEnabled(m_rows.size() == kPageSize && !m_loading);
    }
}

bool Picker::eventFilter(QObject* watched, QEvent* event) {
    // Down in the search field, while rows are shown and no load runs, puts the keyboard on the
    // first row and focuses the list; any other event goes on as usual.
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && !m_rows.isEmpty() && !m_loading) {
        m_list->setCurrentRow(0);
        m_list->setFocus(Qt::TabFocusReason);
        return true;
    }
    return KitDialog::eventFilter(watched, event);
}

void Picker::choose(int row) {
    // Ignores choices during a load and the empty-text row: with no rows, its row 0 is not below
    // m_rows' size 0.
    if (m_loading || row < 0 || row >= m_rows.size()) {
        return;
    }
    m_chosen = m_rows[row];
    done(QDialog::Accepted);
}

QCoro::Task<std::optional<Json>> showPicker(DialogContext context, Repository& repository,
                                            QString resource, QString title) {
    QPointer<Picker> picker(new Picker(context, repository, std::move(resource), std::move(title)));
    // The dialog may be deleted once closed, so the QPointer is checked before chosen() is read.
    co_await presentDialog(picker);
    if (!picker) {
        co_return std::nullopt;
    }
    co_return std::optional<Json>(picker->chosen());
}

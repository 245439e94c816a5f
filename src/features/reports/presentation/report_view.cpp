/*
 * Shows one report kind: a period card, an inline failure notice, a busy bar, and a preview table
 * with CSV and PDF exports. A ReportController, owned through m_binding, loads the rows for m_kind
 * and the period, and the binding calls applyState on its changes. applyState pushes the rows into
 * ReportTableModel behind a FoldedFilterProxy and refreshes what is shown and enabled. Date picks
 * and periodicity go through applyPeriod, which hands the dates to the controller. Exports use
 * either one row or the rows that pass the search, in view order, gated by m_busy, the
 * institution's signature and stamp, and a start not after the end.
 */
#include "features/reports/presentation/report_view.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "services/files/export_file.h"
#include "services/pdf/institution_identity.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/date_picker_field.h"
#include "kit/failure_notice.h"
#include "kit/folded_filter_proxy.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/list_screen_frame.h"
#include "kit/operation_feedback.h"
#include "kit/page_title_row.h"
#include "kit/record_table_model.h"
#include "kit/wrap_layout.h"
#include "features/reports/application/report_controller.h"
#include "features/reports/application/report_documents.h"
#include "features/reports/domain/report_files.h"
#include "features/reports/domain/report_kinds.h"
#include "features/reports/presentation/report_table_model.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Returned without a parent; adding it to a layout reparents it. The "card" property is the
// styling hook.
QFrame* card(const QString& name) {
    auto* frame = new QFrame();
    frame->setObjectName(name);
    frame->setProperty("card", true);
    return frame;
}

// A caption above a control, as the period card's fields are labelled.
QWidget* labelled(const QString& caption, QWidget* control, QWidget* extra = nullptr) {
    // The control takes the row's stretch; the optional extra, a pick button here, keeps its own
    // size beside it.
    auto* field = new QWidget();
    auto* column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const ThemeTokens& t = activeTokens();
    column->addWidget(kitLabel(caption, t.text.labelMedium.size, 600, t.muted));
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->addWidget(control, 1);
    if (extra != nullptr) {
        row->addWidget(extra);
    }
    column->addLayout(row);
    return field;
}

QLineEdit* dateField(const QString& name) {
    auto* field = new QLineEdit();
    field->setObjectName(name);
    // Read-only, so the dates change only through the pick buttons and the period rules.
    field->setReadOnly(true);
    field->setFixedWidth(130);
    return field;
}

bool decodable(const std::optional<QByteArray>& bytes) {
    // True only when bytes are present and QImage can decode them, so an empty or unreadable asset
    // counts as missing.
    return bytes && !QImage::fromData(*bytes).isNull();
}

// The earliest day either date picker offers.
const QDate kFirstPickable(2020, 1, 1);

} // namespace

// The period starts from ReportPeriod::startingAt(now), and the binding is given applyState as its
// change callback before the controller is bound.
ReportView::ReportView(const QString& kind, Repository& repository, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_binding(this, [this] { applyState(); }),
      m_period(ReportPeriod::startingAt(Clock::now())) {
    setObjectName(QStringLiteral("report-view"));
    // The binding takes ownership of the controller; m_controller keeps the returned pointer for
    // reading state and starting loads.
    m_controller = m_binding.bindController(std::make_unique<ReportController>(repository));
    const ThemeTokens& t = activeTokens();

    ListScreenFrame frame(this, 16);
    QVBoxLayout* column = frame.column();

    m_refresh = kitButton(QStringLiteral("Actualizar"), QStringLiteral("report-refresh"),
                          QStringLiteral("outlined"));
    const ReportSpec& spec = reportSpec(kind);
    m_title =
        frame.addHeader(mdl2Icon(spec.icon), spec.title, spec.description, std::nullopt, {m_refresh});

    // The period card: periodicity (central bank only), the two dates and the search.
    QFrame* periodCard = card(QStringLiteral("report-period-card"));
    auto* periodFlow = new WrapLayout(periodCard, 16, 12);
    periodFlow->setContentsMargins(20, 16, 20, 16);
    m_periodicity = new AppDropdownBox();
    m_periodicity->setObjectName(QStringLiteral("report-periodicity"));
    // The only two periodicities offered; setPeriodicity falls back to monthly on an empty choice.
    m_periodicity->addItem(ReportPeriod::monthlyPeriodicity());
    m_periodicity->addItem(ReportPeriod::quarterlyPeriodicity());
    m_periodicity->setFixedWidth(170);
    // Kept as a field so applyKind can hide the whole labelled field, caption included.
    m_periodicityField = labelled(QStringLiteral("Periodicidade"), m_periodicity);
    periodFlow->addWidget(m_periodicityField);
    m_start = dateField(QStringLiteral("report-start"));
    auto* pickStart =
        kitButton(QString(), QStringLiteral("report-start-pick"), QStringLiteral("outlined"));
    pickStart->setToolTip(QStringLiteral("Escolher data inicial"));
    periodFlow->addWidget(labelled(QStringLiteral("Data inicial"), m_start, pickStart));
    m_end = dateField(QStringLiteral("report-end"));
    auto* pickEnd =
        kitButton(QString(), QStringLiteral("report-end-pick"), QStringLiteral("outlined"));
    pickEnd->setToolTip(QStringLiteral("Escolher data final"));
    periodFlow->addWidget(labelled(QStringLiteral("Data final"), m_end, pickEnd));
    m_search = listSearchField(QStringLiteral("report-search"),
                               QStringLiteral("Pesquisar nos resultados"));
    periodFlow->addWidget(labelled(QStringLiteral("Pesquisar nos resultados"), m_search));
    column->addWidget(periodCard);

    // A failed load says so under the period, with a way to read again; rows shown stay.
    m_failure = new FailureNotice(FailureNotice::Shape::inline_);
    m_failure->setObjectName(QStringLiteral("report-failure"));
    m_failure->setProperty("card", true);
    m_failure->layout()->setContentsMargins(20, 12, 14, 12);
    m_failure->layout()->setSpacing(12);
    m_failure->setPartNames(QStringLiteral("report-failure-text"),
                            QStringLiteral("report-failure-retry"));
    m_failure->setMessageStyle(t.text.bodyMedium.size, 500, t.scheme.error);
    m_failure->hide();
    column->addWidget(m_failure);

    m_progress = new QProgressBar();
    m_progress->setObjectName(QStringLiteral("report-loading"));
    // A 0–0 range makes QProgressBar show an indeterminate busy bar; the casts imply the member is
    // declared as a less specific type.
    static_cast<QProgressBar*>(m_progress)->setRange(0, 0);
    static_cast<QProgressBar*>(m_progress)->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->hide();
    column->addWidget(m_progress);

    // The preview card: its title and exports above the table.
    QFrame* preview = card(QStringLiteral("report-preview"));
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(20, 16, 20, 16);
    previewColumn->setSpacing(12);
    auto* previewHead = new QHBoxLayout();
    m_previewTitle = kitLabel(QString(), t.text.titleMedium.size, 700, t.ink);
    m_previewTitle->setObjectName(QStringLiteral("report-preview-title"));
    previewHead->addWidget(m_previewTitle, 1);
    m_csv =
        kitButton(QStringLiteral("CSV"), QStringLiteral("report-csv"), QStringLiteral("outlined"));
    m_pdf =
        kitButton(QStringLiteral("PDF"), QStringLiteral("report-pdf"), QStringLiteral("filled"));
    previewHead->addWidget(m_csv);
    previewHead->addWidget(m_pdf);
    previewColumn->addLayout(previewHead);

    m_model = new ReportTableModel(this);
    m_filter = new FoldedFilterProxy(this);
    // The filter searches the search role, which ReportTableModel answers only on column 0, with
    // the row's whole text.
    m_filter->setSearchRole(RecordTableModel::SearchRole);
    m_filter->setSourceModel(m_model);
    m_table = listTable(m_model,
                        {.name = QStringLiteral("report-table"),
                         .rowHeight = 44,
                         .visibleRows = 12,
                         .framed = false},
                        m_filter);
    // Horizontal scrolling pairs with fitColumns, which sizes columns to their text instead of
    // squeezing them into the width.
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    previewColumn->addWidget(m_table);
    column->addWidget(preview);
    column->addStretch(1);

    connect(m_refresh, &QPushButton::clicked, this,
            [this] { detached(load(), QStringLiteral("report load")); });
    connect(m_failure, &FailureNotice::retryRequested, this, [this] {
        // A retry is dropped while a load or refresh is running.
        if (!m_controller->loading() && !m_controller->refreshing()) {
            detached(load(), QStringLiteral("report load"));
        }
    });
    connect(pickStart, &QPushButton::clicked, this,
            [this] { detached(pickDate(true), QStringLiteral("report start")); });
    connect(pickEnd, &QPushButton::clicked, this,
            [this] { detached(pickDate(false), QStringLiteral("report end")); });
    // activated fires only on a user's choice, so applyPeriod's setCurrentText does not loop back
    // into setPeriodicity.
    connect(m_periodicity, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_periodicity->itemText(index);
        setPeriodicity(chosen.isEmpty() ? ReportPeriod::monthlyPeriodicity() : chosen);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The filter does not notify the controller, so applyState runs here to update the preview
        // count shown in the title.
        m_filter->setQuery(reportSearchText(text.trimmed()));
        applyState();
    });
    connect(m_csv, &QPushButton::clicked, this,
            [this] { detached(exportReport(false), QStringLiteral("report csv")); });
    connect(m_pdf, &QPushButton::clicked, this,
            [this] { detached(exportReport(true), QStringLiteral("report pdf")); });

    followTheme(this, [this, pickStart, pickEnd] {
        const ThemeTokens& tokens = activeTokens();
        const QIcon calendar =
            iconOf(fluentIcon(QStringLiteral("Calendar24Regular")), tokens.ink2, 18);
        pickStart->setIcon(calendar);
        pickEnd->setIcon(calendar);
        m_refresh->setIcon(
            iconOf(fluentIcon(QStringLiteral("ArrowClockwise24Regular")), tokens.ink2, 18));
        m_csv->setIcon(
            iconOf(fluentIcon(QStringLiteral("DocumentTable24Regular")), tokens.ink2, 18));
        m_pdf->setIcon(
            iconOf(fluentIcon(QStringLiteral("DocumentPdf24Regular")), tokens.onPrimary, 18));
        m_title->iconView()->setColor(tokens.primary);
        setLabelColor(m_previewTitle, tokens.ink);
        const QIcon csvRow =
            iconOf(fluentIcon(QStringLiteral("DocumentTable24Regular")), tokens.ink2, 18);
        const QIcon pdfRow =
            iconOf(fluentIcon(QStringLiteral("DocumentPdf24Regular")), tokens.ink2, 18);
        // Rebuilt inside the theme callback so the row icons carry the current tint. Each action's
        // enabled flag is !m_busy as read when the menu is built.
        m_table->setRowActions(
            [this, csvRow, pdfRow](int sourceRow) {
                QList<DataTableAction> actions;
                // The table passes a source row; one outside the model's rows gets no actions.
                if (sourceRow < 0 || sourceRow >= m_model->rows().size()) {
                    return actions;
                }
                // Copied by value, so an export started from the menu keeps its row even if the
                // model is reset meanwhile.
                const ReportRow row = m_model->rows().at(sourceRow);
                // PDF-only kinds offer just the PDF action, matching the hidden CSV button.
                if (!reportIsPdfOnly(m_kind)) {
                    actions.append({QStringLiteral("report-row-csv"), QString(),
                                    QStringLiteral("Gerar CSV deste registo"), csvRow,
                                    [this, row] {
                                        detached(exportReport(false, row),
                                                 QStringLiteral("report row csv"));
                                    },
                                    !m_busy});
                }
                actions.append({QStringLiteral("report-row-pdf"), QString(),
                                QStringLiteral("Gerar PDF deste registo"), pdfRow,
                                [this, row] {
                                    detached(exportReport(true, row),
                                             QStringLiteral("report row pdf"));
                                },
                                !m_busy});
                return actions;
            },
            QStringLiteral("ACÇÕES"), 2);
        m_table->view()->viewport()->update();
    });

    // applyKind sets visibility and state first; applyPeriod then gives the controller its dates
    // before the first load starts.
    applyKind();
    applyPeriod();
    detached(load(), QStringLiteral("report load"));
}

ReportView::~ReportView() {
    // Disposed first, while the child widgets that applyState touches still exist.
    m_binding.dispose();
}

QString ReportView::identityRequiredMessage() {
    return QStringLiteral("Configure a assinatura autorizada e o carimbo oficial em Definições → "
                          "Identidade e documentos antes de gerar cartas ou relatórios.");
}

void ReportView::setKind(const QString& kind) {
    // Setting the same kind does nothing: no clearing and no reload.
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    m_controller->clearRows();
    {
        // Signals are blocked so clearing the text does not run applyState mid-switch; that is why
        // the filter's query is reset by hand on the next step.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_filter->setQuery(QString());
    applyKind();
    detached(load(), QStringLiteral("report load"));
}

QCoro::Task<bool> ReportView::load() {
    // Returns the controller's task; the rows then arrive through the binding's notification.
    return m_controller->load(m_kind);
}

// The rows the user sees after the search, in view order, each mapped back to its source row.
QList<ReportRow> ReportView::shown() const {
    QList<ReportRow> rows;
    const int count = m_filter->rowCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        rows.append(m_model->rows().at(m_filter->mapToSource(m_filter->index(i, 0)).row()));
    }
    return rows;
}

void ReportView::applyKind() {
    const ReportSpec& spec = reportSpec(m_kind);
    m_title->iconView()->setGlyph(mdl2Icon(spec.icon));
    // The header's labels are found by object name; if one is missing, its text is left as it was.
    if (auto* title = m_title->findChild<QLabel*>(QStringLiteral("page-title"))) {
        title->setText(spec.title);
    }
    if (auto* subtitle = m_title->findChild<QLabel*>(QStringLiteral("page-subtitle"))) {
        subtitle->setText(spec.description);
    }
    // Periodicity applies only to the central bank kind, so the field is hidden for every other
    // kind.
    m_periodicityField->setVisible(m_kind == ReportKinds::centralBank());
    m_csv->setVisible(!reportIsPdfOnly(m_kind));
    applyState();
}

void ReportView::applyPeriod() {
    {
        const QSignalBlocker blocker(m_periodicity);
        // Signals are blocked while the combo box mirrors the period, so this reflection raises no
        // change of its own.
        m_periodicity->setCurrentText(m_period.periodicity);
    }
    m_start->setText(reportDate(m_period.start));
    m_end->setText(reportDate(m_period.end));
    // The rows follow the period; the controller notifies when they change.
    m_controller->setPeriod(m_period.start.date(), m_period.end.date());
}

void ReportView::applyState() {
    if (!m_binding.mounted()) {
        return;
    }
    const ReportController& c = *m_controller;
    // A refresh counts as loading for the bar and every enabled state below.
    const bool loading = c.loading() || c.refreshing();
    m_progress->setVisible(loading);
    const QStringList columns = reportColumns(m_kind, c.rows());
    // Both comparisons are made before setRows, which would make them equal. Columns are refitted
    // only when something changed, not on every notification.
    const bool newColumns = columns != m_model->columns();
    const bool newRows = c.rows() != m_model->rows();
    m_model->setRows(columns, c.rows());
    if (newColumns || newRows) {
        fitColumns();
    }
    // The count is the filtered count, so the title follows the search.
    m_previewTitle->setText(
        QStringLiteral("Pré-visualização · %1 registos").arg(m_filter->rowCount()));
    m_refresh->setEnabled(!loading && !m_busy);
    m_csv->setEnabled(!loading && !m_busy);
    m_pdf->setEnabled(!loading && !m_busy);
    // Only the PDF button shows the busy text and busy look, though all three buttons are disabled
    // while busy.
    m_pdf->setText(m_busy ? QStringLiteral("A gerar…") : QStringLiteral("PDF"));
    setButtonBusy(m_pdf, m_busy);
    m_failure->setMessage(c.error().value_or(QString()));
    // The notice is shown only when the controller has an error; an empty message alone does not
    // show it.
    m_failure->setVisible(c.error().has_value());
    m_failure->retryButton()->setEnabled(!loading && !m_busy);
    m_table->setState(tableStateOf(c, {.loading = QStringLiteral("A carregar registos…"),
                                       .empty = QStringLiteral("Sem registos para apresentar."),
                                       .failureInTable = false}));
    // The failure is said once, under the period; a failed first read is no empty list.
    m_table->setVisible(!(c.error() && c.rows().isEmpty()));
    m_table->view()->viewport()->update();
}

void ReportView::fitColumns() {
    // Each column as wide as its widest text among the first rows, so the table scrolls
    // sideways instead of squeezing a report of thirteen columns.
    constexpr int kSampled = 200;
    constexpr int kWidest = 280;
    const QFontMetrics metrics(m_table->view()->font());
    QList<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = 0;
        const int rows = std::min(m_model->rowCount(), kSampled);
        for (int row = 0; row < rows; ++row) {
            width = std::max(
                width, metrics.horizontalAdvance(m_model->index(row, column).data().toString()));
        }
        widths.append(std::min(width + 2 * m_table->cellInset() + 28, kWidest));
    }
    m_table->setColumnWidths(widths);
}

QCoro::Task<> ReportView::pickDate(bool isStart) {
    const QDate today = Clock::today();
    // A date later than today opens the picker on today, because the picker ends at today.
    const QDate current = (isStart ? m_period.start : m_period.end).date();
    QPointer<ReportView> self(this);
    const std::optional<QDate> day = co_await showDatePicker(
        DialogContext(this), current > today ? today : current, kFirstPickable, today);
    // Nothing changes if the view was destroyed while the picker was open or if no day was picked.
    if (!self || !day) {
        co_return;
    }
    const bool centralBank = m_kind == ReportKinds::centralBank();
    // The period rules decide the other end and the central bank constraints; nullopt means the
    // pick is refused, and the old period stays.
    const std::optional<ReportPeriod> next =
        isStart ? pickReportStart(m_period, *day, centralBank, today)
                : pickReportEnd(m_period, *day, centralBank, today);
    if (!next) {
        co_await showFeedbackDialog(
            DialogContext(this), reportPeriodRefusal(),
            {.kind = std::nullopt, .success = false, .title = QStringLiteral("Período inválido")});
        co_return;
    }
    m_period = *next;
    applyPeriod();
}

void ReportView::setPeriodicity(const QString& periodicity) {
    // The new period is computed against today and applied like a date pick, so the controller
    // reloads for it.
    m_period = setReportPeriodicity(m_period, periodicity, Clock::today());
    applyPeriod();
}

bool ReportView::hasDocumentIdentity() const {
    const Json& settings = currentInstitutionSettings();
    // Both the signature and the stamp must decode as images; either one missing blocks every
    // export.
    return decodable(institutionAsset(settings, QStringLiteral("signature"))) &&
           decodable(institutionAsset(settings, QStringLiteral("stamp")));
}

QByteArray ReportView::buildCsv(const std::optional<ReportRow>& row) const {
    // A given row exports alone; otherwise the export covers the rows that pass the search, not
    // every loaded row.
    return reportCsv(m_kind, row ? QList<ReportRow>{*row} : shown());
}

QByteArray ReportView::buildPdf(const std::optional<ReportRow>& row) const {
    // The period and periodicity are taken from the view and the issue time is the moment of
    // building, so two exports of the same rows can differ in that time.
    return buildReportPdf({.kind = m_kind,
                           .rows = row ? QList<ReportRow>{*row} : shown(),
                           .start = m_period.start,
                           .end = m_period.end,
                           .periodicity = m_period.periodicity,
                           .issuedAt = Clock::now()});
}

QCoro::Task<> ReportView::exportReport(bool pdf, std::optional<ReportRow> row) {
    // A second export while one runs returns at once; m_busy is set only after both refusal
    // dialogs below have been passed.
    if (m_busy) {
        co_return;
    }
    QPointer<ReportView> self(this);
    if (!hasDocumentIdentity()) {
        co_await showFeedbackDialog(DialogContext(this), identityRequiredMessage(),
                                    {.kind = std::nullopt,
                                     .success = false,
                                     .title = QStringLiteral("Assinatura e carimbo obrigatórios")});
        co_return;
    }
    if (m_period.start.date() > m_period.end.date()) {
        co_await showFeedbackDialog(
            DialogContext(this), reportPeriodRefusal(),
            {.kind = std::nullopt, .success = false, .title = QStringLiteral("Período inválido")});
        co_return;
    }
    // applyState runs right after setting the flag, so the buttons disable before the file is
    // built.
    m_busy = true;
    applyState();
    std::optional<QString> failure;
    bool saved = false;
    try {
        const QByteArray bytes = pdf ? buildPdf(row) : buildCsv(row);
        const QString name = reportFileName(m_kind, row, pdf);
        const std::optional<ExportedFile> file = co_await exportFile(bytes, name);
        saved = file.has_value();
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // If the view was destroyed during the save, nothing more touches its members.
    if (!self) {
        co_return;
    }
    m_busy = false;
    applyState();
    if (failure) {
        co_await showFeedbackDialog(DialogContext(this), *failure,
                                    {.kind = std::nullopt,
                                     .success = false,
                                     .title = QStringLiteral("Documento não gerado")});
    } else if (saved) {
        co_await showFeedbackDialog(
            DialogContext(this),
            QStringLiteral("O documento profissional foi guardado com "
                           "sucesso."),
            {.kind = std::nullopt, .success = true, .title = QStringLiteral("Documento gerado")});
    }
}

/*
 * Builds the read-only conditions card: a heading with a title and a sentence, a warning box, and
 * a grid of label and value pairs spread over as many columns as the width allows. `setContent`
 * drives the card: it sets the sentence, shows the warning only when the terms give one, and
 * passes the pairs to `setPairs`. `setPairs` reuses the existing pair boxes and creates or deletes
 * only the difference, then hands placement to `placePairs`. `resizeEvent` asks `placePairs` again
 * for the new width, and `placePairs` does nothing when the column count has not changed, so
 * `m_columns` must be reset whenever boxes are added. Theme changes recolour the labels through
 * `applyColours` and the warning's own theme hook.
 */
#include "features/credit/presentation/stage_terms_card.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "kit/kit_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Narrower columns would wrap most amounts.
constexpr int kMinColumnWidth = 170;
constexpr int kMaxColumns = 4;
constexpr int kColumnSpacing = 16;
// Used both as the card's side margins and in `columnsFor`, so the column count is computed from
// the same inner width the grid really gets.
constexpr int kPadding = 18;

// Fits n columns when n*170 + (n-1)*16 <= available, which is n*186 <= available+16. For example,
// a 600 px card gives available 564, and 580/186 gives 3 columns. A card of width 0 gives
// available 1, which yields 0 and is clamped to 1.
int columnsFor(int cardWidth) {
    const int available = std::max(1, cardWidth - 2 * kPadding);
    return std::clamp((available + kColumnSpacing) / (kMinColumnWidth + kColumnSpacing), 1,
                      kMaxColumns);
}

} // namespace

// The icon is fixed at 18 px and aligned to the top so it stays beside the first line when the
// text wraps. The theme hook recolours the text and re-renders the icon pixmap at the current
// device pixel ratio.
StageTermsWarning::StageTermsWarning(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("stage-terms-warning"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(18, 18);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    m_text = kitLabel(QString(), 13, 500, QColor(), Qt::AlignLeft | Qt::AlignVCenter, std::nullopt,
                      this);
    m_text->setObjectName(QStringLiteral("stage-terms-warning-text"));
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    followTheme(this, [this] {
        const ColorScheme& scheme = activeTokens().scheme;
        setLabelColor(m_text, scheme.onErrorContainer);
        m_icon->setPixmap(
            iconPixmap(KitIcons::warning(), 18, scheme.onErrorContainer, devicePixelRatioF()));
        update();
    });
}

void StageTermsWarning::setText(const QString& text) {
    m_text->setText(text);
}

QString StageTermsWarning::text() const {
    return m_text->text();
}

void StageTermsWarning::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1 px outline on pixel centres, so the rounded border is not
    // cut off at the widget's edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const ColorScheme& scheme = activeTokens().scheme;
    paintPanel(painter, path, scheme.errorContainer, withOpacity(scheme.error, 0.35));
}

// The warning and the grid start hidden, so a card built without content shows only its title and
// its default sentence.
StageTermsSummary::StageTermsSummary(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("stage-terms-summary"));
    setProperty("card", true);
    // Hidden parts take no room: the box layout leaves out their spacing too.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, 16, kPadding, kPadding);
    column->setSpacing(14);

    auto* heading = new QVBoxLayout();
    heading->setSpacing(4);
    m_title = kitLabel(QStringLiteral("Condições do processo"), 15, 600, QColor(),
                       Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_title->setObjectName(QStringLiteral("stage-terms-title"));
    heading->addWidget(m_title);
    m_message = kitLabel(stageTermsDefaultMessage(), 13, 400, QColor(),
                         Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_message->setObjectName(QStringLiteral("stage-terms-message"));
    m_message->setWordWrap(true);
    heading->addWidget(m_message);
    column->addLayout(heading);

    m_warning = new StageTermsWarning(this);
    m_warning->hide();
    column->addWidget(m_warning);

    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("stage-terms-pairs"));
    m_grid->setAttribute(Qt::WA_TranslucentBackground);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kColumnSpacing);
    m_gridLayout->setVerticalSpacing(14);
    m_grid->hide();
    column->addWidget(m_grid);

    followTheme(this, [this] { applyColours(); });
}

StageTermsSummary::StageTermsSummary(const QString& stage, const std::optional<StageTerms>& terms,
                                     const std::optional<QString>& message, QWidget* parent)
    : StageTermsSummary(parent) {
    setContent(stage, terms, message);
}

// When there are no terms, the warning text is cleared and hidden, and `setPairs` receives an
// empty list, which deletes every pair box before the grid is hidden.
void StageTermsSummary::setContent(const QString& stage, const std::optional<StageTerms>& terms,
                                   const std::optional<QString>& message) {
    m_message->setText(message.value_or(stageTermsDefaultMessage()));
    const std::optional<QString> warning =
        terms ? terms->clientRiskWarningText() : std::optional<QString>();
    m_warning->setText(warning.value_or(QString()));
    m_warning->setVisible(warning.has_value());
    setPairs(terms ? terms->summaryPairs(stage) : QList<std::pair<QString, QString>>());
    m_grid->setVisible(terms.has_value());
}

QString StageTermsSummary::message() const {
    return m_message->text();
}

// Visibility is the record of whether a warning applies. `isHidden` reflects only an explicit
// hide, so this answers correctly before the card itself is shown.
std::optional<QString> StageTermsSummary::warning() const {
    if (m_warning->isHidden()) {
        return std::nullopt;
    }
    return m_warning->text();
}

// Returns an empty list while the grid is hidden, even if pair boxes still exist. Otherwise it
// reads the texts back from the labels in grid order.
QList<std::pair<QString, QString>> StageTermsSummary::pairs() const {
    QList<std::pair<QString, QString>> shown;
    if (m_grid->isHidden()) {
        return shown;
    }
    for (const Pair& pair : m_pairs) {
        shown.append({pair.label->text(), pair.value->text()});
    }
    return shown;
}

// Surplus boxes are removed from the end, and new boxes are appended. The loop at the end then
// overwrites every text in order, so boxes that already exist are reused. New labels take their
// colours from the tokens active at creation, and later theme changes reach them through
// `applyColours`.
void StageTermsSummary::setPairs(const QList<std::pair<QString, QString>>& pairs) {
    const ThemeTokens& t = activeTokens();
    while (m_pairs.size() > pairs.size()) {
        Pair pair = m_pairs.takeLast();
        m_gridLayout->removeWidget(pair.box);
        delete pair.box;
    }
    // New boxes are not yet in the grid layout, and `placePairs` skips work when the column count
    // is unchanged. For example, going from 5 to 7 pairs at 3 columns must clear `m_columns` so
    // all 7 boxes are placed.
    const bool grown = m_pairs.size() < pairs.size();
    while (m_pairs.size() < pairs.size()) {
        Pair pair;
        pair.box = new QWidget(m_grid);
        pair.box->setAttribute(Qt::WA_TranslucentBackground);
        auto* stack = new QVBoxLayout(pair.box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(3);
        pair.label = kitLabel(QString(), 12, 500, t.muted, Qt::AlignLeft | Qt::AlignVCenter,
                              std::nullopt, pair.box);
        pair.label->setObjectName(QStringLiteral("stage-terms-label"));
        pair.value = kitLabel(QString(), 14, 600, t.ink, Qt::AlignLeft | Qt::AlignVCenter,
                              std::nullopt, pair.box);
        pair.value->setObjectName(QStringLiteral("stage-terms-value"));
        pair.value->setWordWrap(true);
        pair.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(pair.label);
        stack->addWidget(pair.value);
        stack->addStretch(1);
        m_pairs.append(pair);
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        m_pairs[i].label->setText(pairs[i].first);
        m_pairs[i].value->setText(pairs[i].second);
    }
    // Clearing `m_columns` forces `placePairs` to run a full pass even if the width gives the same
    // column count as before.
    if (grown || pairs.isEmpty()) {
        m_columns = 0;
    }
    placePairs(columnsFor(width()));
}

// Every box is taken out and re-added in row-major order, at row i/columns and column i%columns.
// For example, with 5 pairs in 2 columns, pair 4 lands in row 2, column 0. All four possible
// columns are reset so that unused columns get no stretch.
void StageTermsSummary::placePairs(int columns) {
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (const Pair& pair : m_pairs) {
        m_gridLayout->removeWidget(pair.box);
    }
    for (int c = 0; c < kMaxColumns; ++c) {
        m_gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
        m_gridLayout->setColumnMinimumWidth(c, 0);
    }
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        m_gridLayout->addWidget(m_pairs[i].box, int(i / columns), int(i % columns));
    }
}

void StageTermsSummary::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The column count follows the new width. `placePairs` returns at once when the count is the
    // same, so most resizes cost nothing.
    placePairs(columnsFor(event->size().width()));
}

// Colours only the widgets that exist at the time of the theme change. Boxes created later get
// their colours in `setPairs`.
void StageTermsSummary::applyColours() {
    const ThemeTokens& t = activeTokens();
    setLabelColor(m_title, t.ink);
    setLabelColor(m_message, t.muted);
    for (const Pair& pair : m_pairs) {
        setLabelColor(pair.label, t.muted);
        setLabelColor(pair.value, t.ink);
    }
}

/*
 * Builds the first-user dialog's title row: a brand icon tile on the left, vertically centred, and
 * a column with the bold title above a smaller grey subtitle.
 */
#include "features/auth/presentation/widgets/auth_popup_title.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "kit/kit_text.h"
#include "features/auth/presentation/widgets/brand_icon_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* authPopupTitle() {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("auth-popup-title"));
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        new BrandIconTile(fluentIcon(QStringLiteral("PersonAdd24Regular")), 40, 12, 22, row), 0,
        Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = kitLabel(QStringLiteral("Criar acesso"), 18, 600, activeTokens().ink,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, row);
    title->setObjectName(QStringLiteral("auth-popup-title-text"));
    texts->addWidget(title);
    texts->addWidget(kitLabel(QStringLiteral("Configure o primeiro utilizador da instituição."), 13,
                              400, QColor::fromRgba(0xFF6E6E73), Qt::AlignLeft | Qt::AlignVCenter,
                              std::nullopt, row));
    // Stretch 1 lets the text column take all width beside the tile.
    layout->addLayout(texts, 1);
    return row;
}

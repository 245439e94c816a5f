#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// The full-page waiting screen shown while the program connects at start: the institution's
// logo on a card, its name, a spinner, a title and a subtitle over a faint brand glow.
class PremiumProcessingScreen : public QWidget {
    Q_OBJECT
public:
    PremiumProcessingScreen(const QString& title, const QString& subtitle,
                            QWidget* parent = nullptr);

    QString institutionName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeColumn();

    QWidget* m_column = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QVariantAnimation* m_entrance = nullptr;
    double m_entry = 0;
};

// The institution's display name: the trade name, or "Tolvenar" when it is unset, empty or the
// text "null".
QString institutionDisplayName();

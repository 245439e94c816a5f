#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A centred spinner with a caption for a list that is still loading. It fills the height it is
// given; where the height is open (inside a scrolling list) it asks for `fallbackHeight`.
class CenteredLoadingState : public QWidget {
    Q_OBJECT
public:
    explicit CenteredLoadingState(const QString& message, int fallbackHeight = 360,
                                  QWidget* parent = nullptr);

    QString message() const;
    QSize sizeHint() const override;

private:
    int m_fallbackHeight;
    QLabel* m_message = nullptr;
};

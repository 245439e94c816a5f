#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The pager row under a list: "Anterior", the page text ("Página 2") and "Seguinte", left
// aligned. It holds no position of its own: the owner sets the text and which way may be taken,
// and moves its list when a button is pressed.
//
// Names, from the prefix given: "<prefix>-previous", "<prefix>-page-label", "<prefix>-next".
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(const QString& namePrefix, QWidget* parent = nullptr);

    void setPageText(const QString& text);
    void setEnabledWays(bool previous, bool next);

    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QString pageText() const;

signals:
    void previousRequested();
    void nextRequested();

private:
    QPushButton* m_previous = nullptr;
    QLabel* m_page = nullptr;
    QPushButton* m_next = nullptr;
};

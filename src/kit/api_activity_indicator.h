#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// Follows apiActivity() and reveals activity only after it has lasted `delay` without a pause, so
// that quick reads cause no flicker. Calls `rebuild(reads, writes)` on every change while
// visible, and with (0, 0) when it hides.
class ActivityListener : public QObject {
    Q_OBJECT
public:
    using Builder = std::function<void(int reads, int writes)>;

    ActivityListener(Builder rebuild, QObject* parent,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(250));
    ~ActivityListener() override;

    bool isVisible() const { return m_visible; }
    bool isWaiting() const;
    std::chrono::milliseconds delay() const;
    // What is left of the pending delay; zero when none is pending.
    std::chrono::milliseconds remaining() const;

private:
    void changed();

    Builder m_rebuild;
    QTimer* m_timer = nullptr;
    bool m_visible = false;
};

// A 3-pixel indeterminate bar under the top bar while requests are in flight ("A carregar"),
// or writes ("A guardar"). `alwaysVisible` shows it without counted activity.
class ApiActivityBar : public QWidget {
    Q_OBJECT
public:
    explicit ApiActivityBar(bool alwaysVisible = false, QWidget* parent = nullptr,
                            std::chrono::milliseconds delay = std::chrono::milliseconds(250));

    void setAlwaysVisible(bool alwaysVisible);
    bool barShown() const;
    QString barLabel() const;
    const ActivityListener& listener() const { return *m_listener; }

private:
    void rebuild(int reads, int writes);

    bool m_alwaysVisible;
    int m_reads = 0;
    int m_writes = 0;
    QProgressBar* m_bar = nullptr;
    ActivityListener* m_listener = nullptr;
};

// A floating "A guardar…" pill at the top centre of its parent while writes are in flight. It
// covers the parent and never takes pointer events.
class SavingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SavingIndicator(QWidget* parent,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(250));

    bool pillShown() const;
    const ActivityListener& listener() const { return *m_listener; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(int reads, int writes);
    void place();

    QWidget* m_pill = nullptr;
    ActivityListener* m_listener = nullptr;
};

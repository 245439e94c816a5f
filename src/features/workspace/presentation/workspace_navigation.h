#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

// The side bar's place: the sections the user may open, one entry each, the current one
// marked. The entries are rebuilt only when the set of allowed sections changes.
class WorkspaceNavigation : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceNavigation(QWidget* parent = nullptr);

    void setAccess(const std::function<bool(const QString&)>& canAccess);
    void setCurrentRoute(const QString& route);
    QStringList routes() const { return m_routes; }
    QPushButton* entry(const QString& route) const { return m_entries.value(route); }

    std::function<void(const QString&)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_list = nullptr;
    QStringList m_routes;
    QHash<QString, QPushButton*> m_entries;
    QString m_current;
};

#include "recent_address_completer.h"

#include "remembered_scan.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace lumeno {
namespace {

// Qt's completer takes Enter for itself while its popup is open: it closes the popup, and the box
// never sees the key. A user who typed an address and pressed Enter, as without the popup, means to
// scan: this filter, ahead of the completer's on the popup, takes the completion moved to, closes
// the popup and hands Enter on to the box.
class EnterReachesTheBox final : public QObject {
public:
    EnterReachesTheBox(QCompleter& completer, QLineEdit& addressBox)
        : QObject(&completer)
        , completer_(completer)
        , addressBox_(addressBox) {
        completer.popup()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return QObject::eventFilter(watched, event);
        }
        QAbstractItemView* popup = completer_.popup();
        if (const QModelIndex chosen = popup->currentIndex(); chosen.isValid()) {
            addressBox_.setText(chosen.data(Qt::EditRole).toString());
        }
        popup->hide();
        QKeyEvent enter(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(&addressBox_, &enter);
        return true;
    }

private:
    QCompleter& completer_;
    QLineEdit& addressBox_;
};

} // namespace

void offerRecentAddresses(QLineEdit& addressBox) {
    if (QCompleter* completer = addressBox.completer()) {
        qobject_cast<QStringListModel*>(completer->model())->setStringList(settings::recentAddresses());
        return;
    }
    auto* completer = new QCompleter(settings::recentAddresses(), &addressBox);
    // Typing any part of an address finds it ("example" finds "http://www.example.com/"); the list
    // keeps its order, newest first.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    addressBox.setCompleter(completer);
    new EnterReachesTheBox(*completer, addressBox); // owned by the completer
}

} // namespace lumeno

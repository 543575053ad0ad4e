/*
 * Hosts the four pairing pages and keeps the one CPairingWndModel chooses visible. CreateContent
 * builds the pages hidden, subscribes Follow to the model, then starts the model. Follow switches
 * pages, pushes the PC name to the pages, reports key failures, or forwards key and countdown
 * changes to the key page. A main-thread timer calls the model's Tick each second while the model
 * says its countdown runs. DestroyContent stops the timer and unsubscribes before releasing the
 * pages.
 */
#include "views/pairing/PairingWnd.h"

#include "views/prompts/MessageBox.h"

#include <QResizeEvent>

namespace DarIdadod::View {

CPairingWnd::CPairingWnd(IPairingKeySource* keys, ISessionStatusSource* session, std::function<void()> disconnect)
    : model_(keys, session), disconnect_(std::move(disconnect)), timer_([this] { model_.Tick(); })
{
}

CPairingWnd::~CPairingWnd()
{
    // The listener is cleared so that no model change reaches Follow on a window being destroyed.
    model_.SetListener({});
}

void CPairingWnd::CreateContent()
{
    const QRect area = rect();
    const QString name = QString::fromLatin1(kPageName);
    // Created in this order, hidden; ShowPage shows the one the model says.
    intro_ = MakeView<CPairingIntroWnd>([this] { model_.RequestPairingKey(); });
    intro_->CreateBlock(*this, name, area);
    key_ = MakeView<CPairingKeyWnd>(model_, [this] { model_.RequestPairingKey(); }, [this] { model_.CancelKey(); });
    key_->CreateBlock(*this, name, area);
    connected_ = MakeView<CPairingConnectedWnd>([this] {
        if (disconnect_)
            disconnect_();
    });
    connected_->CreateBlock(*this, name, area);
    relayPending_ = MakeView<CPairingRelayConnectPendingWnd>();
    relayPending_->CreateBlock(*this, name, area);
    for (IDarIdadodWnd* page : {static_cast<IDarIdadodWnd*>(intro_.get()), static_cast<IDarIdadodWnd*>(key_.get()),
                                static_cast<IDarIdadodWnd*>(connected_.get()),
                                static_cast<IDarIdadodWnd*>(relayPending_.get())})
        page->hide();
    // The listener is set only after all four pages exist, because ShowPage uses every page
    // pointer.
    model_.SetListener([this](CPairingWndModel::Change change) { Follow(change); });
    // The model may already hold a name given through SetPcName before the pages existed; this
    // pushes that name to them.
    Follow(CPairingWndModel::Change::PcName);  // a name given before the pages existed
    model_.Start();
    // The default page, RelayPending, raises no Page change when Start keeps it, so ShowPage makes
    // it visible here.
    ShowPage();
}

void CPairingWnd::DestroyContent()
{
    // The timer is stopped and the listener cleared first, so that neither a tick nor a model
    // change touches pages being released.
    timer_.Stop();
    model_.SetListener({});
    relayPending_.reset();
    connected_.reset();
    key_.reset();
    intro_.reset();
}

void CPairingWnd::ReloadTexts()
{
    for (IDarIdadodWnd* page : {static_cast<IDarIdadodWnd*>(intro_.get()), static_cast<IDarIdadodWnd*>(key_.get()),
                                static_cast<IDarIdadodWnd*>(connected_.get()),
                                static_cast<IDarIdadodWnd*>(relayPending_.get())}) {
        if (page)
            page->ReloadTexts();
    }
}

void CPairingWnd::resizeEvent(QResizeEvent* event)
{
    IDarIdadodWnd::resizeEvent(event);
    for (IDarIdadodWnd* page : {static_cast<IDarIdadodWnd*>(intro_.get()), static_cast<IDarIdadodWnd*>(key_.get()),
                                static_cast<IDarIdadodWnd*>(connected_.get()),
                                static_cast<IDarIdadodWnd*>(relayPending_.get())}) {
        if (page)
            page->resize(event->size());
    }
}

IDarIdadodWnd* CPairingWnd::VisiblePage() const
{
    switch (model_.Page()) {
    case PairingPage::Intro: return intro_.get();
    case PairingPage::Key: return key_.get();
    case PairingPage::Connected: return connected_.get();
    case PairingPage::RelayPending: return relayPending_.get();
    }
    // The switch covers every PairingPage value, so this is reached only for a value outside the
    // enum.
    return nullptr;
}

void CPairingWnd::ShowPage()
{
    // Before CreateContent, or after DestroyContent, there are no pages to show.
    if (!intro_)
        return;
    IDarIdadodWnd* shown = VisiblePage();
    // The device name is refreshed on each page change, so the connected page shows the name the
    // model took when the session started.
    if (connected_)
        connected_->SetDeviceName(QString::fromStdString(model_.DeviceName()));
    for (IDarIdadodWnd* page : {static_cast<IDarIdadodWnd*>(intro_.get()), static_cast<IDarIdadodWnd*>(key_.get()),
                                static_cast<IDarIdadodWnd*>(connected_.get()),
                                static_cast<IDarIdadodWnd*>(relayPending_.get())}) {
        // The other pages are hidden before the chosen one is shown, which keeps at most one page
        // visible.
        if (page != shown)
            page->hide();
    }
    shown->show();
}

void CPairingWnd::Follow(CPairingWndModel::Change change)
{
    switch (change) {
    case CPairingWndModel::Change::Page:
        ShowPage();
        break;
    case CPairingWndModel::Change::PcName: {
        const QString name = QString::fromStdString(model_.PcName());
        if (intro_)
            intro_->SetPcName(name);
        if (connected_)
            connected_->SetPcName(name);
        if (relayPending_)
            relayPending_->SetPcName(name);
        return;
    }
    case CPairingWndModel::Change::KeyFailed: {
        // KeyFailed leaves the page as it is. The text goes to the failure notice if one was set,
        // otherwise to a message box over this view.
        const QString text = QString::fromUtf8(CPairingWndModel::kKeyFailedText);
        if (failureNotice_)
            failureNotice_(text);
        else
            ShowMessageBox(this, text, QString(), 0);
        return;
    }
    // Key and Countdown reach the key-page update below. Page also reaches it after ShowPage,
    // because leaving the key page clears the key and stops the countdown.
    case CPairingWndModel::Change::Key:
    case CPairingWndModel::Change::Countdown:
        break;
    }
    if (key_)
        key_->Follow();
    // A new key restarts the one-second rhythm; an expired or dropped key stops it.
    if (change != CPairingWndModel::Change::Countdown) {
        if (model_.TimerRunning())
            timer_.Start(kTimerMs);
        else
            timer_.Stop();
    }
}

}  // namespace DarIdadod::View

#include "views/prompts/AuthCodeWndModel.h"

#include "platform/SecureRandom.h"
#include "views/framework/ViewHandlers.h"

#include <cstdio>

namespace DarIdadod::View {

CAuthCodeWndModel::CAuthCodeWndModel(IAuthCodeWndHandler* handler) : handler_(handler) {}

void CAuthCodeWndModel::SetListener(Listener listener)
{
    std::lock_guard lock(lock_);
    listener_ = std::move(listener);
}

void CAuthCodeWndModel::SetFixedCodeMode(bool fixed)
{
    std::lock_guard lock(lock_);
    fixedCode_ = fixed;
}

void CAuthCodeWndModel::SetViaRelay(bool viaRelay)
{
    std::lock_guard lock(lock_);
    viaRelay_ = viaRelay;
}

// Four decimal digits drawn uniformly from the secure generator, so that
// nobody can work the code out from the time the window opened.
std::string CAuthCodeWndModel::DrawCode()
{
    std::uint32_t number = 0;
    if (!Platform::SecureRandomBelow(10000, number))
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(number));
    return text;
}

void CAuthCodeWndModel::OnShowView()
{
    {
        std::lock_guard lock(lock_);
        visible_ = true;
        remaining_ = kLifetimeSeconds;
        if (fixedCode_) {
            code_ = "****";
            timerRunning_ = false;
        } else {
            code_ = DrawCode();
            timerRunning_ = true;
        }
    }
    Notify(Change::Shown);
}

void CAuthCodeWndModel::OnHideView()
{
    {
        std::lock_guard lock(lock_);
        if (!visible_)
            return;
        visible_ = false;
        if (!fixedCode_) {
            remaining_ = 0;
            timerRunning_ = false;
        }
    }
    Notify(Change::Hidden);
}

void CAuthCodeWndModel::NewAuthCode()
{
    {
        std::lock_guard lock(lock_);
        if (!visible_ || fixedCode_)
            return;
        code_ = DrawCode();
        remaining_ = kLifetimeSeconds;
        timerRunning_ = true;
    }
    Notify(Change::CodeChanged);
}

void CAuthCodeWndModel::Tick()
{
    bool expired = false;
    {
        std::lock_guard lock(lock_);
        if (!timerRunning_)
            return;
        --remaining_;
        if (remaining_ < 0) {
            timerRunning_ = false;
            expired = true;
        }
    }
    Notify(Change::Countdown);
    if (!expired)
        return;
    if (handler_)
        handler_->OnAuthCodeExpired(this);
    else
        NewAuthCode();
}

void CAuthCodeWndModel::Cancel()
{
    if (handler_ && IsVisible())
        handler_->OnAuthCodeCancel(this);
}

bool CAuthCodeWndModel::IsVisible() const
{
    std::lock_guard lock(lock_);
    return visible_;
}

bool CAuthCodeWndModel::IsFixedCodeMode() const
{
    std::lock_guard lock(lock_);
    return fixedCode_;
}

bool CAuthCodeWndModel::IsViaRelay() const
{
    std::lock_guard lock(lock_);
    return viaRelay_;
}

bool CAuthCodeWndModel::TimerRunning() const
{
    std::lock_guard lock(lock_);
    return timerRunning_;
}

std::string CAuthCodeWndModel::DisplayedCode() const
{
    std::lock_guard lock(lock_);
    return visible_ ? code_ : std::string();
}

int CAuthCodeWndModel::Remaining() const
{
    std::lock_guard lock(lock_);
    return remaining_;
}

std::string CAuthCodeWndModel::CountdownText() const
{
    const int remaining = std::max(0, Remaining());
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", remaining / 60, remaining % 60);
    return text;
}

void CAuthCodeWndModel::Notify(Change change)
{
    Listener listener;
    {
        std::lock_guard lock(lock_);
        listener = listener_;
    }
    if (listener)
        listener(change, *this);
}

}  // namespace DarIdadod::View

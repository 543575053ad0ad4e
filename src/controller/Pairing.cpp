// The controller's login procedures: a new phone must send the code shown on
// the PC, a known phone may be admitted at once, and the last phone may come
// back with its restore code.

#include "controller/DarIdadodController.h"

#include "bridges/PlayerInstall.h"
#include "discovery/NetworkAdapter.h"
#include "discovery/NetworkFinder.h"
#include "platform/SecureRandom.h"
#include "session/DarIdadodHost.h"
#include "session/RemoteMessage.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

#include <thread>

namespace DarIdadod::Controller {

using namespace std::chrono_literals;

namespace {

// Each further code of one login is checked at most once a second.
constexpr auto kWrongCodePause = 1s;
// Three code lifetimes: time enough to read a code out twice over, while one
// connection that never pairs keeps every other phone out no longer.
constexpr auto kLoginLimit = 90s;

// Each read in the login loop waits at most this many milliseconds, so stopping, the deadline and
// a closed window are noticed within about a tenth of a second.
constexpr int kCodeReadLimitMs = 100;
// The byte count passed to SecureRandomHex for each new restore code.
constexpr std::size_t kRestoreCodeBytes = 32;

}  // namespace

// Returns true only when the phone is admitted. A known phone gets its reply at once. Any other
// phone must send the shown code within kLoginLimit, while the window stays open and the
// controller keeps running.
bool CDarIdadodController::HandleLogin(SOCKET socket, bool& disconnected, bool& guestLeft, const RemoteMessage& login,
                                       CDarIdadodHost* host)
{
    // Missing fields become empty strings. A login without a udid is refused with no reply at all.
    const SessionInfo phone{login.GetField("udid").value_or(""), login.GetField("name").value_or(""),
                            login.GetField("platform").value_or(""), login.GetField("protocolver").value_or("")};
    if (phone.udid.empty())
        return false;

    // With authOnlyNewDevice set, a phone already in the database skips the code. Without a
    // database no phone counts as known, so every phone needs the code.
    const bool admitKnownPhones = Settings().authOnlyNewDevice;
    bool known = false;
    {
        std::lock_guard lock(settingsLock_);
        known = admitKnownPhones && database_ && database_->IsAuthorizedDevice(phone.udid);
    }
    if (known) {
        // The session info is set even when the reply could not be sent; the caller learns of that
        // from the returned value.
        const bool sent = SendLoginReply(socket, kLoginOk, host, phone.udid, phone.name, phone.platform, phone.protocolver);
        host->SetSessionInfo(phone);
        return sent;
    }

    const bool viaRelay = IsRelayHost(host);
    // Known to a cancel before the window appears, so that even the first
    // reply, if it blocks, cannot keep the login.
    CPendingLogin::Scope pending(pendingLogin_, socket);
    // The deadline is measured on the pairing clock, so tests can move it. It is taken before the
    // window is shown.
    const auto deadline = PairingNow() + kLoginLimit;
    ShowAuthWindow(viaRelay);
    // If even the first "need auth" reply fails or is cancelled, the window closes with the
    // timeout code and the login ends.
    if (!WriteLoginReply(socket, kLoginNeedAuth, host)) {
        HideAuthWindow(kLoginAuthTimeout);
        return false;
    }

    bool admitted = false;
    // Starts at the earliest time point, so the first code is checked at once. Example: a wrong
    // code checked at 10.0 s sets this to 11.0 s, and a code that arrives at 10.3 s waits until
    // 11.0 s.
    auto nextCheck = std::chrono::steady_clock::time_point::min();
    for (;;) {
        if (stopping_) {
            HideAuthWindow(kLoginUserCancel);
            // A stop may come after a cancel, so this uses the last-reply path, which writes only
            // when it cannot block.
            WriteLastLoginReply(socket, kLoginUserCancel, host);
            break;
        }
        if (PairingNow() >= deadline) {
            HideAuthWindow(kLoginAuthTimeout);
            WriteLoginReply(socket, kLoginAuthTimeout, host);
            break;
        }
        std::uint8_t type = 0;
        std::string text;
        RemoteMessage message;
        // Anything other than a parsable type-1 text (a timeout, another type, bad JSON) falls
        // through to the disconnect and window checks below.
        if (host->ReceiveMessageText(socket, disconnected, guestLeft, type, text, kCodeReadLimitMs) && type == 1
            && message.Parse(text)) {
            // A wrong command is answered, but it does not end the login.
            if (message.Command() != "auth") {
                WriteLoginReply(socket, kLoginInvalidRequest, host);
            } else if (WaitBeforeNextCodeCheck(nextCheck)) {
                // Set before the check, so right, wrong and paused codes all start the one-second
                // spacing.
                nextCheck = PairingNow() + kWrongCodePause;
                if (const CodeCheck check = CheckAuthCode(message); check != CodeCheck::Right) {
                    if (auto* listener = pairingListener_.load())
                        listener->OnCodeRefused(phone.name, check == CodeCheck::Paused);
                    WriteLoginReply(socket, kLoginAuthFail, host);
                    // Skips the disconnect and window checks this round. They run after the next
                    // read.
                    continue;
                }
                // Only a phone that sent the right code is remembered.
                {
                    // The device is stored under settingsLock_ together with whether it paired
                    // through the relay.
                    std::lock_guard lock(settingsLock_);
                    if (database_)
                        database_->AddAuthorizedDevice(phone.udid, phone.name, viaRelay);
                }
                admitted = WriteLoginReply(socket, kLoginOk, host, phone);
                host->SetSessionInfo(phone);
                break;
            }
        }
        if (disconnected || guestLeft)
            break;
        // The window can be closed from outside, for example by a cancel. windowCloseCode_ holds
        // the code HideAuthWindow stored, and its initial -1 means no reply is sent.
        if (!IsAuthWindowVisible()) {
            if (const int closeCode = windowCloseCode_.load(); closeCode >= 0)
                WriteLastLoginReply(socket, closeCode, host);
            break;
        }
    }
    // Reached after a disconnect or a failed final reply while the window still shows; it is
    // closed with the timeout code.
    if (IsAuthWindowVisible())
        HideAuthWindow(admitted ? kLoginOk : kLoginAuthTimeout);
    // The code that admitted this phone is dropped, so it cannot admit another.
    if (admitted)
        authCodeWindow_.DiscardCode();
    return admitted;
}

// Whoever guesses gets the same limit whichever connection or address it
// uses: while wrong codes have paused pairing nothing is compared at all.
CDarIdadodController::CodeCheck CDarIdadodController::CheckAuthCode(const RemoteMessage& auth)
{
    // While paused, the offered code is never compared, and the window learns when the pause ends.
    if (!authAttempts_.MayCheck()) {
        authCodeWindow_.SetPausedUntil(authAttempts_.PausedUntil());
        return CodeCheck::Paused;
    }
    const std::optional<std::string> expected = CurrentAuthCode();
    const std::string offered = auth.GetField("authcode").value_or("");
    // An empty or absent expected code never matches, even in fixed-code mode with an empty fixed
    // code.
    if (expected && !expected->empty() && offered == *expected)
        return CodeCheck::Right;
    // RecordWrongCode returns true when this wrong code starts a pause.
    const bool pausedNow = authAttempts_.RecordWrongCode();
    authCodeWindow_.SetPausedUntil(authAttempts_.PausedUntil());
    // What was guessed against the old code is worth nothing against the new.
    if (pausedNow)
        authCodeWindow_.NewAuthCode();
    return CodeCheck::Wrong;
}

bool CDarIdadodController::WriteLoginReply(SOCKET socket, int code, CDarIdadodHost* host, const SessionInfo& phone)
{
    // Fails without writing once the login was cancelled. BeginReply and EndReply bracket the
    // write so a cancel can free a blocked one.
    if (!pendingLogin_.BeginReply())
        return false;
    const bool sent = SendLoginReply(socket, code, host, phone.udid, phone.name, phone.platform, phone.protocolver);
    pendingLogin_.EndReply();
    return sent;
}

bool CDarIdadodController::WriteLastLoginReply(SOCKET socket, int code, CDarIdadodHost* host)
{
    if (pendingLogin_.BeginReply()) {
        const bool sent = SendLoginReply(socket, code, host);
        pendingLogin_.EndReply();
        return sent;
    }
    // After a cancel, the reply is written only if the pending login allows one last reply.
    return pendingLogin_.MayWriteLastReply() && SendLoginReply(socket, code, host);
}

bool CDarIdadodController::WaitBeforeNextCodeCheck(std::chrono::steady_clock::time_point deadline)
{
    // Polls every 10 ms on the pairing clock. A deadline already past, such as the earliest time
    // point, returns true at once.
    while (PairingNow() < deadline) {
        if (stopping_ || !IsAuthWindowVisible())
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void CDarIdadodController::SetPairingClock(CAuthAttemptLimiter::Clock clock)
{
    // The controller, the attempt limiter and the code window all share one clock, so code
    // lifetime, pauses and the login limit move together.
    pairingClock_ = clock;
    authAttempts_.SetClock(clock);
    authCodeWindow_.SetClock(std::move(clock));
}

bool CDarIdadodController::HandleReconnect(SOCKET socket, const RemoteMessage& reconnect, CDarIdadodHost* host)
{
    const std::string code = reconnect.GetField("restorecode").value_or("");
    const std::string udid = reconnect.GetField("udid").value_or("");
    // A reconnect missing either field is refused with no reply.
    if (code.empty() || udid.empty())
        return false;
    RestoreRecord record;
    {
        std::lock_guard lock(restoreLock_);
        record = restore_;
    }
    // Only the single stored record can match. Before any restore code exists, the stored code is
    // empty, and a non-empty offered code never equals it.
    if (code != record.code || udid != record.udid) {
        SendLoginReply(socket, kLoginInvalidRequest, host);
        return false;
    }
    // No protocolver is passed here, so MakeRestoreCode keeps the existing record. The phone
    // receives the same restore code again, because restore_.udid matches.
    SendLoginReply(socket, kLoginOk, host, record.udid, record.name, record.platform);
    host->SetSessionInfo({record.udid, record.name, record.platform, record.protocolver});
    return true;
}

std::string CDarIdadodController::MakeRestoreCode(const std::string& udid, const std::string& name,
                                                  const std::string& platform, const std::string& protocolver)
{
    std::lock_guard lock(restoreLock_);
    // Any empty text, or an empty random result, keeps the previous record and code unchanged.
    if (!udid.empty() && !name.empty() && !platform.empty() && !protocolver.empty()) {
        // Unpredictable, so that nobody can compute it and come back as the
        // last phone without the user.
        if (std::string code = Platform::SecureRandomHex(kRestoreCodeBytes); !code.empty())
            restore_ = {std::move(code), udid, name, platform, protocolver};
    }
    return restore_.code;
}

bool CDarIdadodController::SendLoginReply(SOCKET socket, int code, CDarIdadodHost* host, const std::string& udid,
                                          const std::string& name, const std::string& platform,
                                          const std::string& protocolver)
{
    // Codes outside 0..kLoginUserCancel are never sent, and false is returned.
    if (code < 0 || code > kLoginUserCancel)
        return false;
    RemoteMessage reply;
    reply.SetCommand("login");
    reply.SetResultCode(code);
    reply.SetField("resultmsg", LoginResultMessage(code));
    reply.SetField("protocolver", kProtocolVersion);
    if (code == kLoginOk) {
        reply.SetField("udid", pcUdid_);
        reply.SetField("name", ComputerName());
        // MakeRestoreCode takes restoreLock_ itself, so the lock is taken again only afterwards.
        // Another login may replace the record in between, hence the udid check below.
        if (!udid.empty() && !name.empty()) {
            const std::string restoreCode = MakeRestoreCode(udid, name, platform, protocolver);
            std::lock_guard lock(restoreLock_);
            // Only the phone the code was made for ever receives it.
            if (!restoreCode.empty() && restore_.udid == udid)
                reply.SetField("restorecode", restoreCode);
        }
        AddInstallationFields(reply);
        AddNetworkFields(reply);
    }
    return host->SendMessageNow(socket, 1, reply.Serialize());
}

void CDarIdadodController::AddInstallationFields(RemoteMessage& reply) const
{
    using namespace AppController;
    struct Player {
        const char* prefix;
        PlayerFamily family;
    };
    // The video and audio players each get an "installed" flag, and versions only when installed.
    for (const Player& player : {Player{"kivplayer", PlayerFamily::Video}, Player{"kivaudio", PlayerFamily::Audio}}) {
        const bool installed = IsPlayerFamilyInstalled(player.family);
        reply.SetField(std::string(player.prefix) + "installed", installed ? "1" : "0");
        if (installed) {
            reply.SetField(std::string(player.prefix) + "requiredver", GetRequiredVersion(player.family));
            reply.SetField(std::string(player.prefix) + "launchedver", GetLaunchedVersion(player.family));
        }
    }
}

void CDarIdadodController::AddNetworkFields(RemoteMessage& reply) const
{
    std::vector<_NetworkAdapter> adapters;
    // The ipv4list field is added only when at least one adapter is found.
    if (EnumerateAdapters(adapters) > 0) {
        TextList addresses;
        for (const auto& adapter : adapters)
            addresses.push_back(adapter.ipAddress);
        reply.SetFieldList("ipv4list", addresses);
    }
    // The port field comes from the network finder and is left out while there is none.
    if (finder_)
        reply.SetField("port", std::to_string(finder_->TcpPort()));
}

void CDarIdadodController::ShowAuthWindow(bool viaRelay)
{
    // A window that is already shown keeps its mode, relay flag and code.
    if (authCodeWindow_.IsVisible())
        return;
    authCodeWindow_.SetFixedCodeMode(Settings().useFixedAuthCode);
    authCodeWindow_.SetViaRelay(viaRelay);
    authCodeWindow_.SetPausedUntil(authAttempts_.PausedUntil());
    authCodeWindow_.OnShowView();
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnPromptShown();
}

void CDarIdadodController::HideAuthWindow(int closeCode)
{
    if (!authCodeWindow_.IsVisible())
        return;
    // Stored before hiding, so a login loop that sees the window hidden reads this code.
    windowCloseCode_ = closeCode;
    authCodeWindow_.OnHideView();
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnPromptHidden();
}

bool CDarIdadodController::IsAuthWindowVisible() const
{
    return authCodeWindow_.IsVisible();
}

std::optional<std::string> CDarIdadodController::CurrentAuthCode() const
{
    {
        std::lock_guard lock(settingsLock_);
        // In fixed-code mode the fixed code is returned even when empty, and CheckAuthCode then
        // refuses every code.
        if (settings_.useFixedAuthCode)
            return settings_.fixedAuthCode;
    }
    std::string shown = authCodeWindow_.DisplayedCode();
    if (shown.empty())
        return std::nullopt;
    return shown;
}

void CDarIdadodController::OnAuthCodeExpired(View::CAuthCodeWndModel* window)
{
    // An expired code is replaced while the window stays open.
    window->NewAuthCode();
}

void CDarIdadodController::OnAuthCodeCancel(View::CAuthCodeWndModel*)
{
    HideAuthWindow(kLoginUserCancel);
    // The login notices the closed window within a read; one blocked writing
    // to a phone that does not read is freed here.
    pendingLogin_.Cancel();
}

}  // namespace DarIdadod::Controller

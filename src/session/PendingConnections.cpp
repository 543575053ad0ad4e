/*
 * Holds accepted connections until each sends one whole first frame, on a single thread of its
 * own. Add, on the caller's thread, queues a connection under the lock, bounded per peer address
 * and in total, and raises the wake signal. Run moves the queue into its own list, closes
 * connections past their first-message deadline, and waits for any of them to become readable. A
 * connection whose frame completes is handed to the handler; a closed, failed or malformed one is
 * closed. Forget releases a connection's share of both bounds.
 */
#include "session/PendingConnections.h"

#include <algorithm>
#include <system_error>

namespace DarIdadod::Controller {

using namespace Platform;

PendingConnections::PendingConnections(Limits limits, FirstFrameHandler handler)
    : limits_(limits), handler_(std::move(handler))
{
}

PendingConnections::~PendingConnections()
{
    Stop();
}

bool PendingConnections::Start()
{
    // A running thread makes a second Start a no-op.
    if (thread_.joinable())
        return true;
    {
        std::lock_guard lock(lock_);
        // Lets a Start after Stop run again instead of leaving at once.
        stopping_ = false;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void PendingConnections::Stop()
{
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.Raise();
    if (thread_.joinable())
        thread_.join();
    // Connections added after the thread last took the queue are closed here.
    std::vector<Entry> left;
    TakeIncoming(left);
    for (Entry& entry : left) {
        HardClose(entry.socket.Release());
        Forget(entry.address);
    }
}

bool PendingConnections::Add(UniqueSocket connection, std::uint32_t peerAddress)
{
    {
        std::lock_guard lock(lock_);
        // Creates a zero count for a new address, erased below if the connection is refused.
        int& fromAddress = perAddress_[peerAddress];
        if (!stopping_ && fromAddress < limits_.perAddress && total_ < limits_.total) {
            ++fromAddress;
            ++total_;
            incoming_.push_back({std::move(connection), peerAddress, DeadlineAfter(limits_.firstMessageMs),
                                 FrameReader(limits_.firstFrameLength)});
        } else if (fromAddress == 0) {
            perAddress_.erase(peerAddress);
        }
    }
    // A connection still valid here was not queued.
    if (connection.IsValid()) {
        HardClose(connection.Release());
        return false;
    }
    wake_.Raise();
    return true;
}

int PendingConnections::Count() const
{
    std::lock_guard lock(lock_);
    return total_;
}

void PendingConnections::TakeIncoming(std::vector<Entry>& entries)
{
    std::lock_guard lock(lock_);
    for (Entry& entry : incoming_)
        entries.push_back(std::move(entry));
    incoming_.clear();
}

void PendingConnections::Forget(std::uint32_t address)
{
    std::lock_guard lock(lock_);
    --total_;
    // The address leaves the map when its last connection goes, so the map holds only addresses
    // with connections.
    if (const auto found = perAddress_.find(address); found != perAddress_.end() && --found->second <= 0)
        perAddress_.erase(found);
}

void PendingConnections::Run()
{
    std::vector<Entry> entries;
    std::vector<SOCKET> sockets;
    std::vector<bool> ready;
    for (;;) {
        // Lowered before the stop check and the queue take: an Add that raises after this still
        // ends the coming wait.
        wake_.Lower();
        {
            std::lock_guard lock(lock_);
            if (stopping_)
                break;
        }
        TakeIncoming(entries);
        CloseExpired(entries);

        sockets.clear();
        for (const Entry& entry : entries)
            sockets.push_back(entry.socket.Get());
        if (wake_.WaitAnyReadable(sockets, NextWaitMs(entries), ready) == WaitResult::Failed)
            continue;
        // Walks backwards so that erasing an entry never shifts one not yet visited.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (ready[i] && Serve(entries[i]))
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Entry& entry : entries) {
        HardClose(entry.socket.Release());
        Forget(entry.address);
    }
}

void PendingConnections::CloseExpired(std::vector<Entry>& entries)
{
    const Deadline now = std::chrono::steady_clock::now();
    std::erase_if(entries, [&](Entry& entry) {
        if (entry.deadline > now)
            return false;
        HardClose(entry.socket.Release());
        Forget(entry.address);
        return true;
    });
}

int PendingConnections::NextWaitMs(const std::vector<Entry>& entries) const
{
    // With nothing pending there is no deadline to bound the wait; only the wake signal ends it.
    if (entries.empty())
        return -1;
    const auto nearest = std::min_element(entries.begin(), entries.end(),
                                          [](const Entry& a, const Entry& b) { return a.deadline < b.deadline; });
    // At least a millisecond, so that a deadline due now does not spin.
    return std::max(1, RemainingMs(nearest->deadline));
}

bool PendingConnections::Serve(Entry& entry)
{
    bool disconnected = false;
    switch (entry.reader.ReadAvailable(entry.socket.Get(), disconnected)) {
    case FrameReader::Status::Incomplete:
        return false;
    case FrameReader::Status::Complete: {
        const std::uint8_t type = entry.reader.Type();
        const std::string text = PayloadText(entry.reader.TakePayload());
        // Frees the bounds before the handler runs, which may turn the connection away or take a
        // login.
        Forget(entry.address);
        handler_(std::move(entry.socket), type, text);
        return true;
    }
    case FrameReader::Status::Closed:
        // A peer that closed gets a plain close; errors go through CloseAfterFailure with
        // `disconnected`.
        CloseSocket(entry.socket.Release());
        break;
    case FrameReader::Status::Failed:
    case FrameReader::Status::BadLength:
        CloseAfterFailure(entry.socket.Release(), disconnected);
        break;
    }
    Forget(entry.address);
    // True means the entry is done and Run removes it.
    return true;
}

}  // namespace DarIdadod::Controller

#pragma once

// File search: from a real folder, every folder below it is searched for
// files whose name contains a word (without regard to case), depth-first in
// the file system's order. Results stream to the phone as they are found,
// one "search" message per folder with matches (a folder's results before
// its subfolders'), then one closing message, or "searchcancel" when the
// search was cancelled. At most one search runs, on a thread this object
// owns; a new search cancels the running one first.

#include "platform/ThreadGroup.h"
#include "services/FileNavigator.h"
#include "services/FileServiceHost.h"
#include "session/RemoteMessage.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace DarIdadod::Controller {

class CFileSearch {
public:
    CFileSearch(IFileServiceHost& host, CFileNavigator& navigator);
    // Cancels the running search and waits for its thread, without limit.
    ~CFileSearch();

    CFileSearch(const CFileSearch&) = delete;
    CFileSearch& operator=(const CFileSearch&) = delete;

    // "search": the running search is cancelled (a request is dropped when
    // it does not end within 300 ms), then the new one starts.
    void HandleSearch(const RemoteMessage& request);
    // "searchcancel": cancels the running search when the id is the current one.
    void HandleSearchCancel(const RemoteMessage& request);

    // Cancels the running search and waits for it at most `limit`; true when none runs.
    bool Stop(std::chrono::milliseconds limit);
    // Cancels the running search and waits for its thread, without limit.
    void Join();
    bool IsRunning() const;

private:
    struct Job {
        std::string targetapp;
        std::string root;
        std::string rpath;  // bytes
        std::string searchid;
        std::string foldedWord;
        TypeFilter filter = TypeFilter::All;
    };

    void Run(const Job& job);
    void SearchTree(const Job& job);
    void SendMatches(const Job& job, const FileEntryList& files);
    void SendClosing(std::string_view targetapp, std::string_view searchid);
    void SendCancelled(const Job& job);

    IFileServiceHost& host_;
    CFileNavigator& navigator_;
    std::atomic<bool> cancel_{false};

    std::mutex idLock_;  // guards currentId_
    std::string currentId_;

    // The one search thread; its owner cancels it and waits for it.
    Platform::ThreadGroup thread_;
};

}  // namespace DarIdadod::Controller

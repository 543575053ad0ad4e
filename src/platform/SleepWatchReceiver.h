#pragma once

// The object that receives logind's PrepareForSleep signal for SleepWatch.

#include <QObject>

#include <functional>

namespace DarIdadod::Platform {

class SleepWatchReceiver : public QObject {
    Q_OBJECT
public:
    explicit SleepWatchReceiver(std::function<void(bool)> changed) : changed_(std::move(changed)) {}

public slots:
    void OnPrepareForSleep(bool suspending)
    {
        if (changed_)
            changed_(suspending);
    }

private:
    std::function<void(bool)> changed_;
};

}  // namespace DarIdadod::Platform

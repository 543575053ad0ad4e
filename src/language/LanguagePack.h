#pragma once

// One language pack file: a Qt binary resource (.rcc) holding the pack's
// id-based translation "texts.qm" and its pictures ("pictures/<id>.svg").
// The file is read whole into memory, so a pack deleted or replaced while the
// companion runs keeps working until the next switch. Main thread only.

#include <memory>
#include <string>

namespace DarIdadod::Language {

// Where the pack in use shows its pictures: ":/pack/pictures/<id>.svg".
inline constexpr const char* kPackResourceRoot = "/pack";

class CLanguagePack {
public:
    // Nothing, with the reason in `error`, when the file cannot be read, is
    // not a resource file, is larger than a pack can be, or has no readable
    // "texts.qm".
    static std::unique_ptr<CLanguagePack> Open(const std::string& path, std::string& error);
    ~CLanguagePack();

    CLanguagePack(const CLanguagePack&) = delete;
    CLanguagePack& operator=(const CLanguagePack&) = delete;

    // The text with that id; empty when the pack has none.
    std::string Text(int id) const;

    // Makes this pack's pictures the ones under kPackResourceRoot. Only one
    // pack is published at a time; the destructor withdraws it.
    bool Publish();
    void Withdraw();

    struct Impl;  // what Open read; only Open can make one
    explicit CLanguagePack(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace DarIdadod::Language

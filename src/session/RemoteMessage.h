#pragma once

// One phone message: a command, top-level string fields and string lists,
// and in "param" string values, string lists, lists of records and objects.
// Every value is text. Written as compact JSON with keys in ascending byte
// order and one trailing "\n"; non-ASCII text travels as UTF-8 bytes.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Controller {

using TextMap = std::map<std::string, std::string, std::less<>>;
using TextList = std::vector<std::string>;
using RecordList = std::vector<TextMap>;

// Result codes of the replies to "login", "auth" and "recon".
enum LoginResult {
    kLoginOk = 0,
    kLoginInvalidRequest = 1,
    kLoginAuthTimeout = 2,
    kLoginNeedAuth = 3,
    kLoginAuthFail = 4,
    kLoginNoMoreConnect = 5,
    kLoginNotSupportProtocolVer = 6,
    kLoginUserCancel = 7,
};

// The fixed "resultmsg" text of a result code; empty for a code outside 0..7.
std::string_view LoginResultMessage(int code);

class RemoteMessage {
public:
    void Clear();

    // True when the text is a JSON object with a non-empty "cmd" string.
    bool Parse(std::string_view text);

    // The JSON text, or an empty text when the command is empty.
    std::string Serialize() const;

    const std::string& Command() const { return command_; }
    void SetCommand(std::string_view name);

    void SetResultCode(int code);

    // The first value of a name stays; ignored when name and value are both empty.
    void SetField(std::string_view name, std::string_view value);
    void SetParam(std::string_view name, std::string_view value, bool overwrite = false);

    void SetFieldList(std::string_view name, const TextList& texts);
    void SetParamList(std::string_view name, const TextList& texts);
    void SetParamRecordList(std::string_view name, const RecordList& records);
    void SetParamObject(std::string_view name, const TextMap& object);

    std::optional<std::string> GetField(std::string_view name) const;
    std::optional<std::string> GetParam(std::string_view name) const;
    std::optional<TextList> GetParamList(std::string_view name) const;
    std::optional<RecordList> GetParamRecordList(std::string_view name) const;
    std::optional<TextMap> GetParamObject(std::string_view name) const;

    const TextMap& Fields() const { return fields_; }
    const TextMap& Params() const { return params_; }

private:
    std::string command_;
    TextMap fields_;
    std::map<std::string, TextList, std::less<>> fieldLists_;
    TextMap params_;
    std::map<std::string, TextList, std::less<>> paramLists_;
    std::map<std::string, RecordList, std::less<>> paramRecordLists_;
    std::map<std::string, TextMap, std::less<>> paramObjects_;
};

}  // namespace DarIdadod::Controller

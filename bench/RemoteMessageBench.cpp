// Parse and serialise cost of typical phone messages.

#include "session/RemoteMessage.h"

#include <benchmark/benchmark.h>

namespace {

using DarIdadod::Controller::RemoteMessage;

const char* const kPing = "{\"cmd\":\"ping\",\"param\":{\"pingid\":\"12\"},\"targetapp\":\"daridadod\"}\n";
// Three listing entries, one with a non-ASCII file name and all with nested fields, so this reply
// costs more to parse and serialise than the one-field ping.
const char* const kNaviReply =
    "{\"cmd\":\"navi\",\"param\":{\"list\":["
    "{\"filename\":\"\xed\x95\x9c\xea\xb8\x80 movie.mp4\",\"filesize\":\"734003200\",\"filetype\":\"file\",\"ppath\":\"/home/u/Videos\",\"root\":\"$(video)\",\"rpath\":\"\"},"
    "{\"filename\":\"Series\",\"filesize\":\"0\",\"filetype\":\"folder\",\"ppath\":\"/home/u/Videos\",\"root\":\"$(video)\",\"rpath\":\"\"},"
    "{\"filename\":\"clip.avi\",\"filesize\":\"1048576\",\"filetype\":\"file\",\"ppath\":\"/home/u/Videos\",\"root\":\"$(video)\",\"rpath\":\"\"}"
    "],\"resultcode\":\"0\"},\"targetapp\":\"kivplayer\"}\n";

void BM_ParsePing(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the loop, so each iteration times building and destroying a message as
        // well as the parse.
        RemoteMessage message;
        // DoNotOptimize keeps the parse result in use, so the compiler cannot drop the call as
        // dead code.
        benchmark::DoNotOptimize(message.Parse(kPing));
    }
}
BENCHMARK(BM_ParsePing);

void BM_ParseNavigationReply(benchmark::State& state)
{
    for (auto _ : state) {
        RemoteMessage message;
        benchmark::DoNotOptimize(message.Parse(kNaviReply));
    }
}
BENCHMARK(BM_ParseNavigationReply);

void BM_SerializePong(benchmark::State& state)
{
    // Filled in once before the loop; only Serialize of this same message is timed.
    RemoteMessage message;
    message.SetCommand("pong");
    message.SetField("targetapp", "daridadod");
    message.SetParam("pingid", "12");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.Serialize());
}
BENCHMARK(BM_SerializePong);

void BM_SerializeNavigationReply(benchmark::State& state)
{
    RemoteMessage message;
    // Parsed once before timing starts, so each iteration measures only turning the parsed reply
    // back into text.
    message.Parse(kNaviReply);
    for (auto _ : state)
        benchmark::DoNotOptimize(message.Serialize());
}
BENCHMARK(BM_SerializeNavigationReply);

}  // namespace

BENCHMARK_MAIN();

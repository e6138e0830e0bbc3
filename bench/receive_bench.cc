// Receiving a large reply through the libcurl transport from a server in this process on
// 127.0.0.1: with a declared Content-Length, and without one (the body ends when the
// connection closes), so the buffer cannot be sized up front.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "alloc_counter.h"
#include "api/client/curl_transport.h"

namespace {

constexpr std::size_t kBodySize = 50u * 1000 * 1000;

// Answers every connection with the same body, then closes it.
class Server {
 public:
  // The port is left at 0 so that the system picks a free one, and getsockname() reads it back for
  // url(). The thread starts last, when the socket is already listening; a client that connects
  // before accept() runs waits in the backlog.
  Server() : body_(kBodySize, 'x') {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~Server() {
    // On Linux this makes a blocked accept() fail, so serve() returns and the join can finish.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url(bool declared) const {
    return "http://127.0.0.1:" + std::to_string(port_) + (declared ? "/declared" : "/undeclared");
  }

 private:
  void serve() {
    for (;;) {
      int conn = accept(fd_, nullptr, nullptr);
      if (conn < 0) return;
      answer(conn);
      // For a reply without Content-Length, this close is what tells the client that the body is
      // complete.
      close(conn);
    }
  }
  void answer(int conn) {
    std::string head;
    char buf[4096];
    // The request head may arrive in several pieces, so it is gathered until its blank line. If
    // the peer closes or fails first, nothing is answered.
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(conn, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
    std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // The surrounding spaces match the whole target in the request line, so "/undeclared" is not
    // taken for "/declared".
    if (head.find(" /declared ") != std::string::npos)
      reply += "Content-Length: " + std::to_string(body_.size()) + "\r\n";
    reply += "\r\n";
    send_all(conn, reply.data(), reply.size());
    send_all(conn, body_.data(), body_.size());
  }
  static void send_all(int conn, const char* data, std::size_t size) {
    while (size > 0) {
      // send() may accept only part of the body, hence the loop. MSG_NOSIGNAL turns a client that
      // has gone away into an error return, where SIGPIPE would end the whole process.
      ssize_t n = send(conn, data, size, MSG_NOSIGNAL);
      if (n <= 0) return;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

Server& server() {
  // Started on first use and shared by the memory report and both benchmarks.
  static Server s;
  return s;
}

std::unique_ptr<HttpTransport> transport() {
  Result<std::unique_ptr<HttpTransport>> t = api::make_curl_transport();
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error().message().c_str());
    // Exiting here means that callers get a working transport and need no check of their own.
    std::exit(1);
  }
  return std::move(t.value());
}

void receive(benchmark::State& state, bool declared) {
  // One transport serves the whole run, so creating it is not timed. The server closes after each
  // reply, so connecting is.
  std::unique_ptr<HttpTransport> t = transport();
  HttpRequest request;
  request.url = server().url(declared);
  for (auto _ : state) {
    Result<HttpResponse> reply = t->perform(request);
    // The size check matters most without a declared length, where a body cut short by a closed
    // connection looks like a normal end.
    if (!reply.ok() || reply->body.size() != kBodySize) state.SkipWithError("bad reply");
    benchmark::DoNotOptimize(reply->body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

void BM_Receive_DeclaredLength(benchmark::State& state) {
  receive(state, true);
}
void BM_Receive_UndeclaredLength(benchmark::State& state) {
  receive(state, false);
}

// The heap that one reply takes on our side at its peak (libcurl's own buffers are not
// counted), against the body it delivers.
void report_memory() {
  std::unique_ptr<HttpTransport> t = transport();
  for (bool declared : {true, false}) {
    HttpRequest request;
    // Must come before start(): the first call to server() allocates its 50 MB body, which would
    // otherwise be counted in the peak. The counters cover the whole process, so the server
    // thread's small strings during the exchange are included.
    request.url = server().url(declared);
    alloc_counter::start();
    {
      Result<HttpResponse> reply = t->perform(request);
      std::printf("%s length: body %.1f MB, receiving peak %.1f MB\n",
                  declared ? "declared" : "undeclared", reply->body.size() / 1e6,
                  alloc_counter::peak() / 1e6);
    }
    // The reply went out of scope just above, so its body was freed while counting was on. The
    // next round's start() zeroes the totals.
    alloc_counter::stop();
  }
}

}  // namespace

BENCHMARK(BM_Receive_DeclaredLength)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Receive_UndeclaredLength)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  report_memory();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

/*
 * Starts a throwaway openssl server with a freshly made self-signed certificate, points the logger
 * at it, and checks that the send fails with a certificate error and that no POST shows up in the
 * server's output. That output also steers the test: the ACCEPT line tells which port to use, and
 * the rest is read only after the send is over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LoggerFixture.h"

namespace {

using OrvaneTest::LoggerFixture;

class Tls : public LoggerFixture {};

// An https:// endpoint with a certificate nobody vouches for is refused: the batch is not
// handed to it.
TEST_F(Tls, SelfSignedCertificateIsRefused) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
    std::filesystem::create_directories(folder);
    std::string key = (folder / "key.pem").string();
    std::string cert = (folder / "cert.pem").string();
    std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-nodes -subj /CN=127.0.0.1 -days 1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Port 0 lets the system pick a free port. With -naccept 1 the server exits after one
    // connection, which ends the later read loop, and timeout 20 ends it if no connection comes.
    std::string serve =
        "exec timeout 20 openssl s_server -accept 127.0.0.1:0 -naccept 1 -www "
        "-cert '" +
        cert + "' -key '" + key + "' 2>&1";
    FILE* server = popen(serve.c_str(), "r");
    ASSERT_NE(server, nullptr);
    std::string port;
    char line[512];
    while (port.empty() && fgets(line, sizeof line, server)) {
        std::string text = line;
        if (text.rfind("ACCEPT", 0) == 0) port = text.substr(text.rfind(':') + 1);
    }
    ASSERT_FALSE(port.empty());
    while (!port.empty() && (port.back() == '\n' || port.back() == '\r'))
        port.pop_back();

    StartOffline();
    UseService("https://127.0.0.1:" + port);
    logger.analytics.timeouts = {1000, 2000};
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    testing::internal::CaptureStdout();
    logger.SendEvents();
    logger.WaitForSends();
    std::string out = testing::internal::GetCapturedStdout();
    std::string rest;
    while (fgets(line, sizeof line, server))
        rest += line;
    pclose(server);

    EXPECT_EQ(out.rfind("Curl didn't not even work. ", 0), 0u) << out;
    EXPECT_NE(out.find("certificate"), std::string::npos) << out;
    EXPECT_EQ(rest.find("POST"), std::string::npos) << rest;
}

}  // namespace

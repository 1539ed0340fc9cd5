// The logging tests' loopback HTTP server, built into these tests as well.
#include "../logging/TestHttpServer.cpp"

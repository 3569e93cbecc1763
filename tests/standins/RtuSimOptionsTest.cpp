/*
 * Runs the simulator binary once per bad command line and checks that it exits with a nonzero
 * code, writes nothing to standard output and names the option or value at fault on standard
 * error.
 */
#include <QProcess>
#include <gtest/gtest.h>

TEST(RtuSimOptions, MistakesOnTheCommandLineEndTheSimulatorWithTheOptionNamed)
{
    struct Case {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"--port", "65536"}, "bad value for --port: 65536"},
        {{"--port"}, "--port needs a value"},
        {{"--state", "paused"}, "bad value for --state: paused"},
        {{"--refuse", "AppStop"}, "bad value for --refuse: AppStop"},
        {{"--refuse", "=3"}, "bad value for --refuse: =3"},
        {{"--delay", "-5"}, "bad value for --delay: -5"},
        {{"--drop-after", "x"}, "bad value for --drop-after: x"},
        {{"--mute-after", "-1"}, "bad value for --mute-after: -1"},
        {{"--bind", "not-an-address", "--port", "0"}, "not an IPv4 address: not-an-address"},
        {{"--verbose"}, "unknown option --verbose"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QProcess sim;
        // TESSILY_BIN is a string literal pasted in front of the binary's name.
        sim.start(QStringLiteral(TESSILY_BIN "/orvane-rtu-sim"), c.arguments);
        // A simulator that accepted the line and kept running fails here after 5 s instead of
        // hanging the test.
        ASSERT_TRUE(sim.waitForFinished(5000));
        EXPECT_NE(sim.exitCode(), 0);
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
        // contains() is used, so the message may sit inside longer text.
        EXPECT_TRUE(sim.readAllStandardError().contains(c.message));
    }
}

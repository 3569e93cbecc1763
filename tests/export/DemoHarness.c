/* A stand-in for the Orvane RTU's firmware around the C that MatIEC's iec2c writes from the
   demo's exported Structured Text: digital inputs the run sets, outputs it records, the
   clock the timers read. It runs the configuration for a number of cycles and prints one
   line per cycle for the test to read. */
#include "iec_std_lib.h"

#include <stdio.h>
#include <stdlib.h>

TIME __CURRENT_TIME;
BOOL __DEBUG;
extern unsigned long long common_ticktime__;
void config_init__(void);
void config_run__(unsigned long tick);

/* the demo's globals, through the accessors iec2c writes */
INT *__GET_GLOBAL_LIFE_COUNTER(void);
BOOL *__GET_GLOBAL_Q0_SPRING(void);
BOOL *__GET_GLOBAL_Q0_LOCAL(void);
INT *__GET_GLOBAL_Q0_POS(void);
REAL *__GET_GLOBAL_P_TOTAL(void);
DINT *__GET_GLOBAL_E_IMPORT(void);
BOOL *__GET_GLOBAL_Q0_OPEN_CMD(void);

enum { kPorts = 9, kChannels = 65 };
static BOOL inputs[kPorts][kChannels];
static BOOL outputs[kPorts][kChannels];

static int inRange(INT port, INT channel)
{
    return port >= 0 && port < kPorts && channel >= 0 && channel < kChannels;
}

BOOL harness_di_read(INT port, INT channel)
{
    return inRange(port, channel) ? inputs[port][channel] : 0;
}

INT harness_dp_read(INT port, INT on, INT off)
{
    return (INT)(harness_di_read(port, on) ? 1 : 0) + (INT)(harness_di_read(port, off) ? 2 : 0);
}

REAL harness_ai_read(INT port, INT channel)
{
    return (REAL)(port * 100 + channel);
}

DINT harness_cnt_read(INT port, INT channel)
{
    return (DINT)(port * 1000 + channel);
}

BOOL harness_do_write(INT port, INT channel, BOOL value)
{
    if (!inRange(port, channel))
        return 0;
    outputs[port][channel] = value;
    return 1;
}

BOOL harness_ao_write(INT port, INT channel, REAL value)
{
    (void)value;
    return inRange(port, channel);
}

/* Cycle by cycle: the spring-charged input (port 1, channel 3) rises at cycle 10, the
   breaker's open command is given for cycle 3 only, the breaker's closed position (port 3,
   channel 1) is on from cycle 5. */
int main(int argc, char **argv)
{
    const unsigned long cycles = argc > 1 ? strtoul(argv[1], NULL, 10) : 30;
    config_init__();
    for (unsigned long tick = 0; tick < cycles; ++tick) {
        const unsigned long long ns = common_ticktime__ * tick;
        __CURRENT_TIME.tv_sec = (long)(ns / 1000000000ULL);
        __CURRENT_TIME.tv_nsec = (long)(ns % 1000000000ULL);
        inputs[1][3] = tick >= 10;
        inputs[3][1] = tick >= 5;
        *__GET_GLOBAL_Q0_OPEN_CMD() = tick == 3;
        config_run__(tick);
        printf("cycle=%lu life=%d spring=%d local=%d q0pos=%d ptotal=%g eimport=%ld open=%d\n",
               tick, (int)*__GET_GLOBAL_LIFE_COUNTER(), (int)*__GET_GLOBAL_Q0_SPRING(),
               (int)*__GET_GLOBAL_Q0_LOCAL(), (int)*__GET_GLOBAL_Q0_POS(),
               (double)*__GET_GLOBAL_P_TOTAL(), (long)*__GET_GLOBAL_E_IMPORT(), (int)outputs[5][1]);
    }
    return 0;
}

"""What a benchmark says of the machine it runs on: the processor's name,
and the one core its runs are pinned to."""
import os
import platform


def processor():
    """The processor's model name, as /proc/cpuinfo gives it."""
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown processor"


def one_core():
    """The first core this process may run on, as taskset names it: a run
    started on some cores (`taskset -c 12 scripts/bench`) stays on them."""
    return str(min(os.sched_getaffinity(0)))

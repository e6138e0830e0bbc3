"""A job-control shell in miniature: runs one command in a process group of its own in the
foreground of this terminal, announces "[job <pid>]", reports "[stopped]" each time the
command stops, and ends as the command ended.

The session leader's own process group is orphaned, and the kernel drops stop signals sent
to an orphaned group; a program run straight on a fresh pseudo-terminal can never stop."""
import os
import signal
import sys

signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)
except OSError:
    pass  # the child got there first and has already run the command
os.write(1, f"[job {pid}]\r\n".encode())
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
    os.write(1, b"[stopped]\r\n")
if os.WIFSIGNALED(status):
    sig = os.WTERMSIG(status)
    signal.signal(sig, signal.SIG_DFL)
    os.kill(os.getpid(), sig)
sys.exit(os.WEXITSTATUS(status))

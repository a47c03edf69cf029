#!/bin/sh
# The blank screen saver: clears the terminal and waits for one key.
clear
stty -echo -icanon min 1 time 0 2>/dev/null
dd bs=1 count=1 >/dev/null 2>&1
stty sane 2>/dev/null

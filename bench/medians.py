"""Prints the medians of a hyperfine JSON export as ratios to its first command."""
import json
import sys

runs = json.load(open(sys.argv[1]))["results"]
base = runs[0]["median"]
for r in runs:
    print("median %7.2f ms  x%.2f  %s" % (r["median"] * 1000, r["median"] / base, r["command"]))

"""Runs Debian's Orca for the tests, apart from any person's Orca.

Orca's own launcher names its process "orca", and both its --replace and
its check for an Orca already running act on every process of that name
of the user (pgrep -x orca): this one takes another name first, so that a
person's Orca never finds, replaces or stops it, and it never looks for
theirs. Its settings are Orca's defaults, in the folder given (empty: none
saved). Everything it says goes to the speech-dispatcher that
SPEECHD_ADDRESS names, and its debug log, with the mode it is in, to the
file given.
    /usr/bin/python3 orca_run.py <settings folder> <debug file>
"""
import ctypes
import sys

# PR_SET_NAME: what pgrep, ps and /proc/<pid>/comm show.
ctypes.CDLL(None).prctl(15, b'hermite-orca', 0, 0, 0)

from orca import debug  # noqa: E402

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], 'w', encoding='utf-8')

from orca import orca  # noqa: E402

settings = orca.getSettingsManager()
settings.activate(sys.argv[1], {})
sys.path.insert(0, settings.getPrefsDir())
sys.exit(orca.main())

"""pytest fixture: `standin`, a started stand-in of the service, stopped after the test.

In tests/e2e/conftest.py:
    sys.path.insert(0, os.path.join(<repo>, "tests", "standin"))
    from fixtures import standin  # noqa: F401
"""
import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from standin import StandIn  # noqa: E402


@pytest.fixture
def standin():
    server = StandIn().start()
    try:
        yield server
    finally:
        server.stop()

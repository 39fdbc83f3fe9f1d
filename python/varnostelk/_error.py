"""The exceptions of the package: every failure is a ``varnostelk.Error``, and also the
built-in exception that Python code expects of its kind, so that ``except FileNotFoundError``
or ``except ValueError`` catches it as well."""

import os
from typing import Dict, Optional, Type


class Error(Exception):
    """A run that could not be completed, or an input that cannot be used.

    ``str(error)`` is the message the program prints for the same fault, without the program's
    name: what is wrong, then the unit, the file and the byte offset or line where they apply,
    for example ``the budget file is empty (unit 12, file M2.BUD)``.

    Attributes:
        message: the whole message, as ``str(error)``.
        what: the message without its parenthesis of unit, file and place.
        unit: the unit number of the file concerned (10 the zone file, 11 a zone-array file,
            12 the budget file), or None when the fault is in an argument.
        file: the name of the file concerned, as it was given, or None.
        offset: the byte offset in a budget file (from 0), or None.
        line: the line number in a text file (from 1), or None.
        frame: raised by ``zone_budget``, the rows of the time steps the run finished before
            it stopped, as a frame of the columns and dtypes of the whole one (no rows when it
            finished none); None otherwise.
    """

    frame = None

    def __init__(
        self,
        what: str,
        unit: Optional[int] = None,
        file: Optional[str] = None,
        offset: Optional[int] = None,
        line: Optional[int] = None,
        message: Optional[str] = None,
    ) -> None:
        super().__init__(what, unit, file, offset, line, message)
        self.what = what
        self.unit = unit
        self.file = file
        self.offset = offset
        self.line = line
        self._message = message

    @property
    def message(self) -> str:
        if self._message is not None:
            return self._message
        place = []
        if self.unit is not None:
            place.append(f"unit {self.unit}")
        if self.file is not None:
            place.append(f"file {self.file}")
        if self.offset is not None:
            place.append(f"byte offset {self.offset}")
        if self.line is not None:
            place.append(f"line {self.line}")
        return f"{self.what} ({', '.join(place)})" if place else self.what

    def __str__(self) -> str:
        return self.message


class FileError(Error, OSError):
    """A file that the system would not open or read: an ``OSError`` as well, whose ``errno``
    and ``strerror`` are the system's and whose ``filename`` is ``file``."""

    def __init__(
        self,
        what: str,
        unit: Optional[int] = None,
        file: Optional[str] = None,
        offset: Optional[int] = None,
        line: Optional[int] = None,
        message: Optional[str] = None,
        errno: Optional[int] = None,
    ) -> None:
        super().__init__(what, unit, file, offset, line, message)
        self.errno = errno
        self.strerror = None if errno is None else os.strerror(errno)
        self.filename = file

    def __reduce__(self):
        return (
            type(self),
            (self.what, self.unit, self.file, self.offset, self.line, self._message, self.errno),
            self.__dict__,
        )


class MissingFileError(FileError, FileNotFoundError):
    """A file that is not there (``FileNotFoundError``)."""


class FilePermissionError(FileError, PermissionError):
    """A file that may not be read (``PermissionError``)."""


class IsAFolderError(FileError, IsADirectoryError):
    """A folder given where a file is read (``IsADirectoryError``)."""


class NotAFolderError(FileError, NotADirectoryError):
    """A path through something that is not a folder (``NotADirectoryError``)."""


class ArgumentError(Error, ValueError):
    """An argument of the right type but a value that cannot be used: a zone array of another
    grid or with a zone number out of range, a capacity out of range, a path holding a zero
    byte (``ValueError``)."""


class ArgumentTypeError(Error, TypeError):
    """An argument of the wrong type (``TypeError``)."""


class OutOfMemoryError(Error, MemoryError):
    """The machine could not hold what the run needs (``MemoryError``)."""


# The class of a file failure for the built-in class Python gives the system's error number.
_FILE_ERRORS: Dict[Type[OSError], Type[FileError]] = {
    FileNotFoundError: MissingFileError,
    PermissionError: FilePermissionError,
    IsADirectoryError: IsAFolderError,
    NotADirectoryError: NotAFolderError,
}


def _library_error(
    what: str,
    unit: Optional[int],
    file: Optional[str],
    offset: Optional[int],
    line: Optional[int],
    message: str,
    system_error: Optional[int],
) -> Error:
    """The exception for a failure of the compiled part: a file failure when the system
    refused the file, an argument's when the failure names no file (zones given as an array),
    otherwise the failure of the run."""
    place = (what, unit, file, offset, line, message)
    if system_error is not None:
        kind = _FILE_ERRORS.get(type(OSError(system_error, "")), FileError)
        return kind(*place, errno=system_error)
    if what.startswith("not enough memory"):
        return OutOfMemoryError(*place)
    if unit is None and file is None and not what.startswith("internal error"):
        return ArgumentError(*place)
    return Error(*place)

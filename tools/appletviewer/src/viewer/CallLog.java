package viewer;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

// What the applet asked of its viewer (sounds, documents, status texts),
// one line each, written to the file named by MORVANE_VIEWER_RECORD so that
// a run can be followed from outside. Without that variable nothing is kept.
final class CallLog
{
	private static Writer out;
	private static final long START = System.currentTimeMillis();

	static synchronized void open(String path)
	{
		if (path == null || path.isEmpty())
			return;
		try
		{
			out = new OutputStreamWriter(new FileOutputStream(path, true), StandardCharsets.UTF_8);
		}
		catch (IOException e)
		{
			System.err.println("appletviewer: cannot record to " + path + ": " + e.getMessage());
		}
	}

	static synchronized void record(String what)
	{
		if (out == null)
			return;
		try
		{
			out.write((System.currentTimeMillis() - START) + " " + what.replace('\n', ' ') + "\n");
			out.flush();
		}
		catch (IOException e)
		{
			out = null;
		}
	}
}
